/*
 * Checks the text of a 32-bit count, with and without comma grouping, from zero across the step
 * from 999 to 1,000 up to the largest value.
 */
#include "listchart/CCountFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(CountFormatTest, Text) {
    const struct {
        uint32_t nCount;
        bool bGrouping;
        const char* pExpected;
    } cases[] = {
        {0, true, "0"},
        {999, true, "999"},
        {1000, true, "1,000"},
        {1000, false, "1000"},
        {65536, true, "65,536"},
        {1234567, false, "1234567"},
        {UINT32_MAX, true, "4,294,967,295"},
        {UINT32_MAX, false, "4294967295"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nCount << (c.bGrouping ? " grouped" : " plain"));
        EXPECT_EQ(CCountFormat(c.nCount, c.bGrouping).GetText(), c.pExpected);
    }
}

// The same object is asked twice: the text follows the fields as they stand at each call, so 0
// becomes "12,345".
TEST(CountFormatTest, FieldsFilledInByCaller) {
    CCountFormat format;
    EXPECT_EQ(format.GetText(), "0");
    format.m_nCount = 12345;
    format.m_bGrouping = true;
    EXPECT_EQ(format.GetText(), "12,345");
}

} // namespace
