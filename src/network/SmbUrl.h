#pragma once

#include <string>
#include <string_view>

// The smb:// URLs of network paths. A path is "//server[/share[/dir...]]",
// where server may carry a port ("host:port"); every byte of the share and
// folder names that is not an unreserved URL character is percent-encoded,
// so that '%', '#', '?', blanks and bytes of any encoding reach the server
// as the names hold them.

// "//server/share/dir" gives "smb://server/share/dir"; "//server" gives
// "smb://server".
std::string ToSmbUrl(const std::string& strPath);
// The URL of a workgroup's server list, "smb://WORKGROUP".
std::string WorkgroupUrl(const std::string& strWorkgroup);
// The bytes of a name with each byte outside A-Z, a-z, 0-9 and "-._~"
// written as %XX.
std::string PercentEncode(std::string_view strName);
// "//server/share/dir" gives "//server/share"; a shorter path is returned as
// it is.
std::string ShareRootOf(const std::string& strPath);
