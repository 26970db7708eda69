/*
 * Tells by comparing path prefixes whether a folder has mount points below it, and carries that
 * answer down from parent to child during a descent.
 */
#include "engine/MountsBelow.h"

bool HasMountsBelow(const std::vector<std::string>& mountPoints, const std::string& strRealPath) {
    // The closing slash keeps "/home2" from counting as below "/home".
    const std::string strPrefix = strRealPath == "/" ? "/" : strRealPath + "/";
    for (const std::string& strMount : mountPoints) {
        if (strMount.size() > strPrefix.size() && strMount.starts_with(strPrefix)) {
            return true;
        }
    }
    return false;
}

void DescendMountsBelow(const std::vector<std::string>& mountPoints, std::string_view strName,
                        bool& bMountsBelow, std::string& strRealPath) {
    // Once false, the answer holds for the whole subtree, so the path is no longer kept up to
    // date.
    if (!bMountsBelow || strRealPath.empty()) {
        return;
    }
    // Clearing the root avoids "//name".
    if (strRealPath == "/") {
        strRealPath.clear();
    }
    strRealPath += "/";
    strRealPath += strName;
    bMountsBelow = HasMountsBelow(mountPoints, strRealPath);
}
