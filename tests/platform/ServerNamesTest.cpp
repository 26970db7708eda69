// The text of the setting NetServers: its names split, cleaned, checked and
// joined again.

#include "platform/ServerNames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Each text goes through both functions: SplitServerNames keeps every name that is not empty,
// GoodServerNames drops the malformed ones from the same list and keeps the order.
TEST(ServerNames, TextIsSplitAtCommasAndLinesWithBlanksAroundNamesDropped) {
    struct Case {
        const char* pszText;
        Names all;
        Names good;
    };
    // A line break separates names just as a comma does, and the "\r" of "b\r\nc" must not stay on
    // "b". The last row has a slash, an inner blank and port 0 as the grounds for dropping a name.
    const Case cases[] = {
        {"", {}, {}},
        {" , ,\n", {}, {}},
        {"files", {"files"}, {"files"}},
        {" files ,\tnas:4445 ", {"files", "nas:4445"}, {"files", "nas:4445"}},
        {"a\nb\r\nc", {"a", "b", "c"}, {"a", "b", "c"}},
        {"good,bad/name,two words,x:0,y",
         {"good", "bad/name", "two words", "x:0", "y"},
         {"good", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(SplitServerNames(c.pszText), c.all);
        EXPECT_EQ(GoodServerNames(c.pszText), c.good);
    }
}

// The round trip holds because none of these names contains a separator or outer blanks; a colon
// with a port is part of the name.
TEST(ServerNames, JoinedNamesSplitBackToTheSameNames) {
    const Names names = {"files", "nas:4445", "192.168.1.9"};
    const std::string strText = JoinServerNames(names);
    EXPECT_EQ(strText, "files,nas:4445,192.168.1.9");
    EXPECT_EQ(SplitServerNames(strText), names);
    EXPECT_EQ(JoinServerNames({}), "");
}

TEST(ServerNames, SettingValueNamesAreSplitAtCommasWithoutTheirBlanks) {
    struct CCase {
        std::string strValue;
        std::vector<std::string> servers;
    };
    // Empty pieces vanish, also after a trailing comma, while a blank inside a name stays: "a b,c"
    // gives "a b" and "c".
    const CCase cases[] = {
        {"", {}},
        {" , ,", {}},
        {"nas", {"nas"}},
        {"nas,files:4445", {"nas", "files:4445"}},
        {"  nas  ,\tfiles:4445 , ", {"nas", "files:4445"}},
        {"a b,c", {"a b", "c"}},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(SplitServerNames(c.strValue), c.servers) << "'" << c.strValue << "'";
    }
}

} // namespace
