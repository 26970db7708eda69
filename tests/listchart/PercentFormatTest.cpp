/*
 * Checks how CPercentFormat turns a ratio into percent text with optional parentheses, percent
 * sign and a chosen number of decimals. Table rows pass everything through the constructor, while
 * the last test starts from a default object and assigns its public fields. Throughout, surplus
 * digits are cut off and never rounded up.
 */
#include "listchart/CPercentFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PercentCase {
    // A share where 1.0 stands for 100 percent, so 0.12345 with one decimal reads 12.3.
    double dRatio;
    bool bParens;
    bool bPercentSign;
    int nDecimals;
    const char* pExpected;
};

std::ostream& operator<<(std::ostream& os, const PercentCase& c) {
    return os << c.dRatio << (c.bParens ? " parens" : "") << (c.bPercentSign ? " sign" : "")
              << " decimals " << c.nDecimals;
}

class PercentFormatTest : public testing::TestWithParam<PercentCase> {};

TEST_P(PercentFormatTest, Text) {
    const PercentCase& c = GetParam();
    EXPECT_EQ(CPercentFormat(c.dRatio, c.bParens, c.bPercentSign, c.nDecimals).GetText(),
              c.pExpected);
}

// The folder list's setting: one decimal and the percent sign.
INSTANTIATE_TEST_SUITE_P(
    OneDecimalWithSign, PercentFormatTest,
    testing::Values(
        PercentCase{0.12345, true, true, 1, "(12.3%)"},
        PercentCase{0.12345, false, true, 1, "12.3%"}, PercentCase{1.0, true, true, 1, "(100.0%)"},
        PercentCase{0.999999, true, true, 1, "(99.9%)"},
        PercentCase{0.999999, false, true, 1, "99.9%"}, PercentCase{0.004, true, true, 1, "(0.4%)"},
        PercentCase{0.0, true, true, 1, "(0.0%)"}, PercentCase{0.001, false, true, 1, "0.1%"},
        PercentCase{0.0009, false, true, 1, "0.0%"},
        PercentCase{1.0 / 3.0, false, true, 1, "33.3%"},
        PercentCase{2.0 / 3.0, false, true, 1, "66.6%"},
        // Truncation of the binary value: 0.57 is slightly below 57/100.
        PercentCase{0.57, false, true, 1, "56.9%"}));

// 1/1024 is 0.09765625 percent: two decimals give 0.09 and four give 0.0976, both cut. A decimal
// count of -1 acts like 0. Negative ratios are cut towards zero, and the minus stands inside the
// parentheses.
INSTANTIATE_TEST_SUITE_P(
    OtherOptions, PercentFormatTest,
    testing::Values(
        PercentCase{0.12345, true, false, 1, "(12.3)"},
        PercentCase{0.12345, false, false, 1, "12.3"}, PercentCase{0.12345, false, true, 0, "12%"},
        PercentCase{0.999999, true, true, 0, "(99%)"}, PercentCase{0.0625, false, true, 2, "6.25%"},
        PercentCase{0.0625, false, true, 3, "6.250%"},
        // Fractions are zero-padded to the decimal count.
        PercentCase{1.0 / 1024.0, false, true, 2, "0.09%"},
        PercentCase{1.0 / 1024.0, false, true, 4, "0.0976%"},
        PercentCase{0.5, false, true, -1, "50%"}, PercentCase{2.5, false, true, 1, "250.0%"},
        // Values outside 0 .. 1 are never passed; a negative one gets one minus.
        PercentCase{-0.12345, true, true, 1, "(-12.3%)"},
        PercentCase{-0.001, false, true, 1, "-0.1%"}));

TEST(PercentFormatDefaultsTest, FieldsFilledInByCaller) {
    CPercentFormat format;
    // With no arguments the ratio is 0 and there are no decimals, sign or parentheses, hence the
    // bare "0".
    EXPECT_EQ(format.GetText(), "0");
    format.m_dRatio = 0.25;
    format.m_bParens = true;
    format.m_bPercentSign = true;
    format.m_nDecimals = 1;
    // The text follows the fields as they are at the time of the call, so an earlier GetText on
    // the same object does not fix the result.
    EXPECT_EQ(format.GetText(), "(25.0%)");
}

} // namespace
