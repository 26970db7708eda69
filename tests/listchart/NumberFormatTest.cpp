/*
 * Checks the listchart text helpers for numbers, ratios and allocation units against fixed
 * expected strings. One table of values up to 32 bits drives both the 32-bit and the 64-bit
 * formatter, so the two must agree wherever their ranges overlap; larger values go to the 64-bit
 * one alone. Separate tests pin the exact buffer sizes and that nothing is written behind the
 * terminator. Ratios are tested in two stages, first as truncated thousandths and then as percent
 * text, and one test chains both stages.
 */
#include "listchart/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct NumberCase {
    // Held in 64 bits so that one table can feed both formatters; rows in kNumberCases must stay
    // within UINT32_MAX, because the 32-bit test narrows the value.
    uint64_t nValue;
    bool bGrouping;
    const char* pExpected;
};

// Lets gtest name a failing row by its value instead of dumping raw bytes. It must stay in the
// same namespace as NumberCase, since gtest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const NumberCase& c) {
    return os << c.nValue << (c.bGrouping ? " grouped" : " plain");
}

const NumberCase kNumberCases[] = {
    {0, true, "0"},
    {0, false, "0"},
    {7, true, "7"},
    {100, true, "100"},
    {999, true, "999"},
    {1000, true, "1,000"},
    {1000, false, "1000"},
    {9999, true, "9,999"},
    {10000, true, "10,000"},
    {100000, true, "100,000"},
    {1000000, true, "1,000,000"},
    {1234567, true, "1,234,567"},
    {1234567, false, "1234567"},
    {4294967295u, true, "4,294,967,295"},
    {4294967295u, false, "4294967295"},
};

class FormatNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTest, WritesDecimalTextAndReturnsBuffer) {
    const NumberCase& c = GetParam();
    char buffer[FORMAT_NUMBER_BUFFER_SIZE];
    // The cast loses nothing for the rows in the table. A row of 4294967296 would wrap to 0 here,
    // which is why such values are in LargeValues instead.
    char* pResult = FormatNumber(static_cast<uint32_t>(c.nValue), buffer, c.bGrouping);
    EXPECT_EQ(pResult, buffer);
    EXPECT_STREQ(buffer, c.pExpected);
}

TEST_P(FormatNumberTest, SixtyFourBitVersionAgreesOn32BitValues) {
    const NumberCase& c = GetParam();
    char buffer[FORMAT_NUMBER64_BUFFER_SIZE];
    char* pResult = FormatNumber64(c.nValue, buffer, c.bGrouping);
    EXPECT_EQ(pResult, buffer);
    EXPECT_STREQ(buffer, c.pExpected);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatNumberTest, testing::ValuesIn(kNumberCases));

TEST(FormatNumber64Test, LargeValues) {
    const NumberCase cases[] = {
        {4294967296ULL, true, "4,294,967,296"},
        {5000000000ULL, true, "5,000,000,000"},
        {5000000000ULL, false, "5000000000"},
        {1000000000000ULL, true, "1,000,000,000,000"},
        {UINT64_MAX, true, "18,446,744,073,709,551,615"},
        {UINT64_MAX, false, "18446744073709551615"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        char buffer[FORMAT_NUMBER64_BUFFER_SIZE];
        EXPECT_STREQ(FormatNumber64(c.nValue, buffer, c.bGrouping), c.pExpected);
    }
}

// The longest texts fit buffers of exactly the documented size (heap buffers so that the
// address sanitizer sees any overrun).
TEST(FormatNumberBufferTest, LongestTextFitsDocumentedSize) {
    std::vector<char> buffer32(FORMAT_NUMBER_BUFFER_SIZE, 'X');
    FormatNumber(UINT32_MAX, buffer32.data(), true);
    // Equality, not just an upper bound: "4,294,967,295" has 13 characters, so the size must be
    // exactly 14 with the terminator. The 64-bit maximum has 26 characters and needs 27.
    EXPECT_EQ(std::strlen(buffer32.data()), FORMAT_NUMBER_BUFFER_SIZE - 1);

    std::vector<char> buffer64(FORMAT_NUMBER64_BUFFER_SIZE, 'X');
    FormatNumber64(UINT64_MAX, buffer64.data(), true);
    EXPECT_EQ(std::strlen(buffer64.data()), FORMAT_NUMBER64_BUFFER_SIZE - 1);
}

TEST(FormatNumberBufferTest, WritesNothingPastTheTerminator) {
    char buffer[FORMAT_NUMBER64_BUFFER_SIZE];
    std::memset(buffer, 'X', sizeof buffer);
    FormatNumber64(1234, buffer, true);
    EXPECT_STREQ(buffer, "1,234");
    // "1,234" takes indexes 0 to 4 and the terminator index 5, so the fill must be intact from 6
    // on.
    for (size_t i = 6; i < sizeof buffer; ++i) {
        EXPECT_EQ(buffer[i], 'X') << "at " << i;
    }
}

struct RatioCase {
    uint64_t nPart;
    uint64_t nWhole;
    uint32_t nExpected;
};

std::ostream& operator<<(std::ostream& os, const RatioCase& c) {
    return os << c.nPart << " of " << c.nWhole;
}

class RatioPerMilleTest : public testing::TestWithParam<RatioCase> {};

TEST_P(RatioPerMilleTest, TruncatedThousandths) {
    const RatioCase& c = GetParam();
    EXPECT_EQ(RatioPerMille(c.nPart, c.nWhole), c.nExpected);
}

// UINT64_MAX / 1000 rounded down, the largest value that can be multiplied by 1000 without
// overflowing 64 bits.
constexpr uint64_t kLimit = 18446744073709551ULL;

// Halving repeats until the values are below the limit. UINT64_MAX needs ten halvings to get
// there, and ten halvings turn a whole of 1023 into 0. For kLimit of 2 * kLimit the odd part loses
// its last bit, so the result is 499 and not 500.
INSTANTIATE_TEST_SUITE_P(
    Values, RatioPerMilleTest,
    testing::Values(
        RatioCase{1, 3, 333}, RatioCase{2, 3, 666}, RatioCase{999, 1000, 999},
        RatioCase{1000, 1000, 1000}, RatioCase{0, 1000, 0}, RatioCase{5, 1000, 5},
        RatioCase{1, 1001, 0}, RatioCase{0, 0, 0}, RatioCase{12345, 0, 0},
        // Just below the limit no halving happens.
        RatioCase{kLimit - 1, kLimit - 1, 1000}, RatioCase{(kLimit - 1) / 2, kLimit - 1, 500},
        // From the limit on, both values are halved together. 2^63 is half of 2^64; the
        // truncated UINT64_MAX / 2 is just below half and stays below 500.
        RatioCase{1ULL << 63, UINT64_MAX, 500}, RatioCase{UINT64_MAX / 2, UINT64_MAX, 499},
        RatioCase{UINT64_MAX, UINT64_MAX, 1000}, RatioCase{UINT64_MAX / 4, UINT64_MAX, 249},
        RatioCase{kLimit, 2 * kLimit, 499}, RatioCase{1, UINT64_MAX, 0},
        // A part above the whole still gives the plain share.
        RatioCase{1001, 1000, 1001}, RatioCase{3, 1, 3000},
        // The whole vanishes by the halving: no division, 0.
        RatioCase{UINT64_MAX, 1, 0}, RatioCase{UINT64_MAX, 1023, 0}));

// Only exactly 1000 drops the decimal; 999 and 1001 keep theirs, and so does 2000 with "200.0%".
// The last digit of the per mille value becomes the decimal, and the percent figure is not
// grouped.
TEST(RatioTextTest, PerMilleAsPercent) {
    const struct {
        uint32_t nPerMille;
        const char* pExpected;
    } cases[] = {
        {1000, "100%"},   {333, "33.3%"},
        {5, "0.5%"},      {0, "0.0%"},
        {1001, "100.1%"}, {999, "99.9%"},
        {10, "1.0%"},     {100, "10.0%"},
        {2000, "200.0%"}, {UINT32_MAX, "429496729.5%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nPerMille);
        EXPECT_EQ(FormatRatioText(c.nPerMille), c.pExpected);
    }
}

TEST(RatioTextTest, FromRatioPerMille) {
    EXPECT_EQ(FormatRatioText(RatioPerMille(0, 0)), "0.0%");
    EXPECT_EQ(FormatRatioText(RatioPerMille(777, 777)), "100%");
    EXPECT_EQ(FormatRatioText(RatioPerMille(UINT64_MAX, UINT64_MAX)), "100%");
    EXPECT_EQ(FormatRatioText(RatioPerMille(2, 3)), "66.6%");
}

// Kilobytes are truncated, so 1536 and 2047 both give "1KB". Grouping applies on both sides of the
// 1024 border: 1023 gives "1,023" and 1048576 / 1024 gives "1,024KB".
TEST(AllocUnitTextTest, BytesBelowOneKilobyteElseWholeKilobytes) {
    const struct {
        uint32_t nUnit;
        const char* pExpected;
    } cases[] = {
        {1, "1"},
        {512, "512"},
        {1023, "1,023"},
        {1024, "1KB"},
        {1536, "1KB"},
        {2047, "1KB"},
        {4096, "4KB"},
        {32768, "32KB"},
        {65536, "64KB"},
        {1048576, "1,024KB"},
        {UINT32_MAX, "4,194,303KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nUnit);
        EXPECT_EQ(FormatAllocUnitText(c.nUnit), c.pExpected);
    }
}

} // namespace
