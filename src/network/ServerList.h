#pragma once

#include <string>
#include <vector>

// The servers the user names, as the settings value NetServers holds them:
// names ("host" or "host:port") separated by commas; blanks around each
// name are dropped, and so are empty names.
std::vector<std::string> ParseServerList(const std::string& strValue);
