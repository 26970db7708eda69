// Message formatting: numbered inserts with and without a printf format,
// percent signs, and what is left as it stands.

#include "platform/FormatMessage.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatMessageTest, InsertsTheNumberedStrings) {
    struct Case {
        const char* pszFormat;
        std::vector<std::string> inserts;
        const char* pszText;
    };
    const Case cases[] = {
        {"Couldn't invoke %1!s!.",
         {"/opt/t/tormaven /DelReg=1"},
         "Couldn't invoke /opt/t/tormaven /DelReg=1."},
        {"\"%1/%2.%3\"\n\"%4/%5\"", {"/a b", "t", "hlp", "/c", "d"}, "\"/a b/t.hlp\"\n\"/c/d\""},
        {"%2 before %1", {"one", "two"}, "two before one"},
        // Two digits at most: %123 is insert 12 and a 3.
        {"%123", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "twelve"}, "twelve3"},
        // An insert's own percent signs are not read again.
        {"%1 and %2", {"%2", "x"}, "%2 and x"},
        {"100%% sure", {}, "100% sure"},
        {"%3 missing, %0 none, % alone, at the end %",
         {"a"},
         "%3 missing, %0 none, % alone, at the end %"},
        {"open %1!s", {"x"}, "open x!s"},
        {"", {"x"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatMessage(c.pszFormat, c.inserts), c.pszText) << c.pszFormat;
    }
}

} // namespace
