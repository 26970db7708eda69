#pragma once

#include <string>
#include <string_view>
#include <vector>

// The servers the user names, as the setting NetServers holds them: names
// separated by commas, each "host" or "host:port", blanks around a name
// dropped.

// The names of a list, in order: split at commas and line breaks, blanks
// around each dropped, empty ones left out; bad names are kept, so that
// the caller can say which one is wrong.
std::vector<std::string> SplitServerNames(std::string_view strText);
// Whether a name is a host, optionally followed by a colon and a port from
// 1 to 65535: no separators ('/', '\\'), no blanks, commas or control
// characters, at most one colon.
bool IsServerName(std::string_view strName);
// The good names of a list, as the network layer is given them.
std::vector<std::string> GoodServerNames(std::string_view strText);
// The setting's text of a list of names.
std::string JoinServerNames(const std::vector<std::string>& names);
