/*
 * Checks the text CSizeFormat makes of a byte count, with the unit, the thousands grouping and the
 * unit suffix each chosen by the caller. One table shows every size in bytes, KB and MB with both
 * options on; a second fixture takes single combinations and is fed by three lists: the options,
 * unit numbers outside the known ones, and the unit picked from the size itself. Expected texts
 * are cut and not rounded, so many values sit just below or just on a boundary. Two plain tests
 * cover the default object and writing into a caller's buffer.
 */
#include "listchart/CSizeFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// One size shown in all three units, with grouping and the suffix on.
struct SizeRow {
    uint64_t nSize;
    // Byte texts bear no suffix, although the suffix option is on for the whole table.
    const char* pBytes;
    const char* pKilo;
    // One decimal, cut: 104857 is just under a tenth of 1048576 and reads 0.0, while 104858 is
    // just over it and reads 0.1.
    const char* pMega;
};

// GoogleTest finds this by the argument's type and uses it to name a failing row; without it the
// parameter would be printed as raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SizeRow& r) {
    return os << r.nSize << " bytes";
}

// Sizes stand in pairs around the steps, such as 1023 and 1024. 5000000000 is 4768.37 MB, so
// rounding would give 4,768.4 and fail. The largest value guards the arithmetic: multiplying it by
// ten before the division would overflow 64 bits, and a double would round it up to 2^64 and print
// 17,592,186,044,416.0.
const SizeRow kSizeRows[] = {
    {0, "0", "0 KB", "0.0 MB"},
    {512, "512", "0 KB", "0.0 MB"},
    {1023, "1,023", "0 KB", "0.0 MB"},
    {1024, "1,024", "1 KB", "0.0 MB"},
    {104857, "104,857", "102 KB", "0.0 MB"},
    {104858, "104,858", "102 KB", "0.1 MB"},
    {1048575, "1,048,575", "1,023 KB", "0.9 MB"},
    {1048576, "1,048,576", "1,024 KB", "1.0 MB"},
    {1536000, "1,536,000", "1,500 KB", "1.4 MB"},
    {1572864, "1,572,864", "1,536 KB", "1.5 MB"},
    {123456789, "123,456,789", "120,563 KB", "117.7 MB"},
    {5000000000ULL, "5,000,000,000", "4,882,812 KB", "4,768.3 MB"},
    {UINT64_MAX, "18,446,744,073,709,551,615", "18,014,398,509,481,983 KB",
     "17,592,186,044,415.9 MB"},
};

// Carries no state of its own; each of the three tests below runs once for every row, so 13 rows
// give 39 cases.
class SizeFormatTableTest : public testing::TestWithParam<SizeRow> {};

TEST_P(SizeFormatTableTest, Bytes) {
    EXPECT_EQ(CSizeFormat(GetParam().nSize, SIZE_UNIT_BYTE, true, true).GetText(),
              GetParam().pBytes);
}

TEST_P(SizeFormatTableTest, Kilobytes) {
    EXPECT_EQ(CSizeFormat(GetParam().nSize, SIZE_UNIT_KB, true, true).GetText(), GetParam().pKilo);
}

TEST_P(SizeFormatTableTest, Megabytes) {
    EXPECT_EQ(CSizeFormat(GetParam().nSize, SIZE_UNIT_MB, true, true).GetText(), GetParam().pMega);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeFormatTableTest, testing::ValuesIn(kSizeRows));

struct SizeCase {
    uint64_t nSize;
    // Held as a plain int so that a row can carry numbers that are no SizeUnit, such as -1 or
    // 1000; the test casts it at the call.
    int nUnit;
    bool bGrouping;
    bool bUnitSuffix;
    const char* pExpected;
};

// Names a case by its inputs alone, for example "1572864 unit 4 grouped suffix"; the expected text
// is left to the failing comparison to print.
std::ostream& operator<<(std::ostream& os, const SizeCase& c) {
    return os << c.nSize << " unit " << c.nUnit << (c.bGrouping ? " grouped" : " plain")
              << (c.bUnitSuffix ? " suffix" : " bare");
}

// Shared by all the lists below; the first argument of each instantiation keeps their case names
// apart.
class SizeFormatOptionsTest : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeFormatOptionsTest, Text) {
    const SizeCase& c = GetParam();
    // A unit read from the settings may be any number.
    EXPECT_EQ(
        CSizeFormat(c.nSize, static_cast<SizeUnit>(c.nUnit), c.bGrouping, c.bUnitSuffix).GetText(),
        c.pExpected);
}

// Shows that grouping and suffix work independently: 1536000 is exactly 1500 times 1024, and its
// KB rows differ only in the comma and the " KB".
INSTANTIATE_TEST_SUITE_P(GroupingAndSuffix, SizeFormatOptionsTest,
                         testing::Values(
                             // Bytes never carry a suffix.
                             SizeCase{2048, SIZE_UNIT_BYTE, true, true, "2,048"},
                             SizeCase{2048, SIZE_UNIT_BYTE, true, false, "2,048"},
                             SizeCase{2048, SIZE_UNIT_BYTE, false, true, "2048"},
                             // Export rows: bytes without grouping.
                             SizeCase{123456789, SIZE_UNIT_BYTE, false, false, "123456789"},
                             SizeCase{1536000, SIZE_UNIT_KB, false, true, "1500 KB"},
                             SizeCase{1536000, SIZE_UNIT_KB, true, false, "1,500"},
                             SizeCase{1536000, SIZE_UNIT_KB, false, false, "1500"},
                             SizeCase{5000000000ULL, SIZE_UNIT_MB, false, true, "4768.3 MB"},
                             SizeCase{5000000000ULL, SIZE_UNIT_MB, true, false, "4,768.3"},
                             SizeCase{5000000000ULL, SIZE_UNIT_MB, false, false, "4768.3"}));

// 1572864 tells the possible fallbacks apart: megabytes would read 1.5 MB and the automatic unit
// 1.50 MB, so only bytes match. The grouping option still holds for such a unit.
INSTANTIATE_TEST_SUITE_P(UnknownUnitsMeanBytes, SizeFormatOptionsTest,
                         testing::Values(SizeCase{1572864, 4, true, true, "1,572,864"},
                                         SizeCase{1572864, -1, true, true, "1,572,864"},
                                         SizeCase{1572864, 1000, false, true, "1572864"}));

// Each size in its own unit, at every boundary of its forms: bytes below
// 1,024, then two decimals, one decimal and none, in units of 1024, cut.
INSTANTIATE_TEST_SUITE_P(
    OwnUnits, SizeFormatOptionsTest,
    testing::Values(SizeCase{0, SIZE_UNIT_AUTO, true, true, "0"},
                    SizeCase{1, SIZE_UNIT_AUTO, true, true, "1"},
                    SizeCase{1023, SIZE_UNIT_AUTO, true, true, "1,023"},
                    SizeCase{1024, SIZE_UNIT_AUTO, true, true, "1.00 KB"},
                    SizeCase{1535, SIZE_UNIT_AUTO, true, true, "1.49 KB"},
                    SizeCase{10239, SIZE_UNIT_AUTO, true, true, "9.99 KB"},
                    SizeCase{10240, SIZE_UNIT_AUTO, true, true, "10.0 KB"},
                    SizeCase{102399, SIZE_UNIT_AUTO, true, true, "99.9 KB"},
                    SizeCase{102400, SIZE_UNIT_AUTO, true, true, "100 KB"},
                    SizeCase{1023999, SIZE_UNIT_AUTO, true, true, "999 KB"},
                    SizeCase{1024000, SIZE_UNIT_AUTO, true, true, "1,000 KB"},
                    SizeCase{1048575, SIZE_UNIT_AUTO, true, true, "1,023 KB"},
                    SizeCase{1048576, SIZE_UNIT_AUTO, true, true, "1.00 MB"},
                    SizeCase{1572864, SIZE_UNIT_AUTO, true, true, "1.50 MB"},
                    SizeCase{1073741823, SIZE_UNIT_AUTO, true, true, "1,023 MB"},
                    SizeCase{1073741824, SIZE_UNIT_AUTO, true, true, "1.00 GB"},
                    SizeCase{5000000000ULL, SIZE_UNIT_AUTO, true, true, "4.65 GB"},
                    SizeCase{(1ULL << 40) - 1, SIZE_UNIT_AUTO, true, true, "1,023 GB"},
                    SizeCase{1ULL << 40, SIZE_UNIT_AUTO, true, true, "1.00 TB"},
                    SizeCase{(1ULL << 50) - 1, SIZE_UNIT_AUTO, true, true, "1,023 TB"},
                    SizeCase{1ULL << 50, SIZE_UNIT_AUTO, true, true, "1.00 PB"},
                    SizeCase{(1ULL << 60) - 1, SIZE_UNIT_AUTO, true, true, "1,023 PB"},
                    SizeCase{1ULL << 60, SIZE_UNIT_AUTO, true, true, "1.00 EB"},
                    SizeCase{(10ULL << 60) - 1, SIZE_UNIT_AUTO, true, true, "9.99 EB"},
                    SizeCase{10ULL << 60, SIZE_UNIT_AUTO, true, true, "10.0 EB"},
                    SizeCase{UINT64_MAX, SIZE_UNIT_AUTO, true, true, "15.9 EB"},
                    // Grouping and the suffix as for the other units.
                    SizeCase{1048575, SIZE_UNIT_AUTO, false, true, "1023 KB"},
                    SizeCase{1048575, SIZE_UNIT_AUTO, true, false, "1,023"},
                    SizeCase{5000000000ULL, SIZE_UNIT_AUTO, false, false, "4.65"},
                    SizeCase{1023, SIZE_UNIT_AUTO, false, true, "1023"}));

// The fields are changed after a first GetText, so the second text must come from their present
// values and not from one kept since construction.
TEST(SizeFormatTest, DefaultIsPlainBytes) {
    CSizeFormat format;
    EXPECT_EQ(format.GetText(), "0");
    format.m_nSize = 1048576;
    format.m_nUnit = SIZE_UNIT_MB;
    format.m_bGrouping = true;
    format.m_bUnitSuffix = true;
    EXPECT_EQ(format.GetText(), "1.0 MB");
}

TEST(SizeFormatTest, FormatWritesSameTextAsGetText) {
    const CSizeFormat format(123456789, SIZE_UNIT_MB, true, true);
    char buffer[CSizeFormat::MIN_BUFFER_SIZE];
    // Must be fatal: the buffer starts uninitialised, and the comparisons below would read it
    // unset if Format had failed. MIN_BUFFER_SIZE is the room a caller has to offer.
    ASSERT_TRUE(format.Format(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "117.7 MB");
    EXPECT_EQ(format.GetText(), buffer);
}

} // namespace
