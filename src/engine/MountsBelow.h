#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether any of mountPoints lies strictly below strRealPath.
bool HasMountsBelow(const std::vector<std::string>& mountPoints, const std::string& strRealPath);

// What a name-only sub-folder strName inherits from its parent about mount
// points below it: bMountsBelow and strRealPath (the sub-folder's real path,
// empty when the parent's could not be resolved) as the parent has them on
// entry, the sub-folder's on return.
void DescendMountsBelow(const std::vector<std::string>& mountPoints, std::string_view strName,
                        bool& bMountsBelow, std::string& strRealPath);
