/*
 * Checks ParseServerList with a table of texts: names are split at commas, blanks and tabs are cut
 * at both ends but kept inside a name, and empty names are dropped, so " , ," gives no server.
 */
#include "network/ServerList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ServerListTest, NamesAreSplitAtCommasWithoutTheirBlanks) {
    struct CCase {
        std::string strValue;
        std::vector<std::string> servers;
    };
    const CCase cases[] = {
        {"", {}},
        {" , ,", {}},
        {"nas", {"nas"}},
        {"nas,files:4445", {"nas", "files:4445"}},
        {"  nas  ,\tfiles:4445 , ", {"nas", "files:4445"}},
        {"a b,c", {"a b", "c"}},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(ParseServerList(c.strValue), c.servers) << "'" << c.strValue << "'";
    }
}

} // namespace
