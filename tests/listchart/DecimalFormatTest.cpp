/*
 * Checks that a decimal's text is cut to the wanted number of places, never rounded up, in these
 * cases: 0.999999 with four places stays "0.9999". One parameterised test body serves both tables
 * of cases, and a separate test sets the fields after construction.
 */
#include "listchart/CDecimalFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecimalCase {
    double dValue;
    bool bGrouping;
    int nDecimals;
    const char* pExpected;
};

// GoogleTest finds this operator through the type's own namespace and prints a failing case with
// it, in place of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const DecimalCase& c) {
    return os << c.dValue << (c.bGrouping ? " grouped" : " plain") << " decimals " << c.nDecimals;
}

class DecimalFormatTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalFormatTest, Text) {
    const DecimalCase& c = GetParam();
    EXPECT_EQ(CDecimalFormat(c.dValue, c.bGrouping, c.nDecimals).GetText(), c.pExpected);
}

// The export's setting: four decimals, no grouping.
INSTANTIATE_TEST_SUITE_P(ExportShares, DecimalFormatTest,
                         testing::Values(DecimalCase{0.25, false, 4, "0.2500"},
                                         DecimalCase{0.123456, false, 4, "0.1234"},
                                         DecimalCase{1.0, false, 4, "1.0000"},
                                         DecimalCase{0.0, false, 4, "0.0000"},
                                         DecimalCase{0.999999, false, 4, "0.9999"},
                                         DecimalCase{0.0001, false, 4, "0.0001"},
                                         DecimalCase{0.00009, false, 4, "0.0000"},
                                         DecimalCase{1.0 / 1024.0, false, 4, "0.0009"}));

// With no decimals the point goes too, so 0.5 gives "0". Grouping touches only the whole part. The
// sign depends on what is left after the cut: -0.25 keeps it, while -0.00001 has only zeros left
// at four places and loses it.
INSTANTIATE_TEST_SUITE_P(OtherOptions, DecimalFormatTest,
                         testing::Values(DecimalCase{1234567.5, true, 1, "1,234,567.5"},
                                         DecimalCase{1234567.5, false, 1, "1234567.5"},
                                         DecimalCase{1234567.5, true, 0, "1,234,567"},
                                         DecimalCase{0.5, false, 0, "0"},
                                         DecimalCase{0.0625, false, 2, "0.06"},
                                         DecimalCase{4294967295.5, true, 1, "4,294,967,295.5"},
                                         // A negative value is "-" and the digits of its magnitude.
                                         DecimalCase{-1234.5, true, 1, "-1,234.5"},
                                         DecimalCase{-0.25, false, 4, "-0.2500"},
                                         DecimalCase{-0.00001, false, 4, "0.0000"}));

// A default object shows no decimals, hence "0" and not "0.0".
TEST(DecimalFormatDefaultsTest, FieldsFilledInByCaller) {
    CDecimalFormat format;
    EXPECT_EQ(format.GetText(), "0");
    format.m_dValue = 0.5;
    format.m_nDecimals = 4;
    EXPECT_EQ(format.GetText(), "0.5000");
}

} // namespace
