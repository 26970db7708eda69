/*
 * Checks the contract shared by the CValueFormat formatters: Format refuses a buffer below a fixed
 * minimum without writing to it, and GetText returns the same text as Format. The parameterised
 * tests build each formatter from a table of factories, while a recording subclass shows how the
 * base class calls Format. The last test makes the same texts before and after switching the
 * process locale, which is global state it has to put back.
 */
#include "listchart/CCountFormat.h"
#include "listchart/CDecimalFormat.h"
#include "listchart/CPercentFormat.h"
#include "listchart/CSizeFormat.h"
#include "listchart/CValueFormat.h"
#include "listchart/NumberFormat.h"

#include "support/CTempTree.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each formatter with the values that give its longest text, and the smallest buffer it
// must accept.
struct FormatterCase {
    const char* pName;
    // A factory, because test parameters must be copyable and a unique_ptr is not; each test also
    // gets a fresh object.
    std::function<std::unique_ptr<CValueFormat>()> make;
    size_t nMinSize;
};

std::ostream& operator<<(std::ostream& os, const FormatterCase& c) {
    return os << c.pName;
}

// The extreme values and the 100 requested decimals push each text to its limit, yet it must still
// fit. The longest byte count, for example, has 20 digits and 6 commas, 26 characters in a 64-byte
// buffer.
const FormatterCase kFormatters[] = {
    {"SizeBytes",
     [] { return std::make_unique<CSizeFormat>(UINT64_MAX, SIZE_UNIT_BYTE, true, true); }, 64},
    {"SizeKilobytes",
     [] { return std::make_unique<CSizeFormat>(UINT64_MAX, SIZE_UNIT_KB, true, true); }, 64},
    {"SizeMegabytes",
     [] { return std::make_unique<CSizeFormat>(UINT64_MAX, SIZE_UNIT_MB, true, true); }, 64},
    {"Percent", [] { return std::make_unique<CPercentFormat>(-1e300, true, true, 100); }, 32},
    {"Count", [] { return std::make_unique<CCountFormat>(UINT32_MAX, true); }, 32},
    {"Decimal", [] { return std::make_unique<CDecimalFormat>(-1e300, true, 100); }, 32},
};

class ValueFormatTest : public testing::TestWithParam<FormatterCase> {};

TEST_P(ValueFormatTest, BufferBelowMinimumFailsAndStaysUntouched) {
    const auto pFormat = GetParam().make();
    const size_t nMin = GetParam().nMinSize;
    // For a minimum of 64 the sizes are 0, 1, 32 and 63. The refusal depends on the declared size,
    // not on the text: 26 characters would fit in 63 bytes, but Format must still return false.
    for (size_t nSize : {size_t{0}, size_t{1}, nMin / 2, nMin - 1}) {
        SCOPED_TRACE(nSize);
        // The buffer is larger than any size passed in, so a stray write within or just past the
        // declared size changes an 'X' and shows up in the comparison.
        std::vector<char> buffer(nMin + 16, 'X');
        EXPECT_FALSE(pFormat->Format(buffer.data(), nSize));
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(nMin + 16, 'X'));
    }
    // With size 0 the pointer may be null, so the size has to be checked before anything is
    // written.
    EXPECT_FALSE(pFormat->Format(nullptr, 0));
}

// A heap buffer of exactly the minimum lets the address sanitizer catch any overrun. GetText
// must give the same text, which it cannot when its scratch buffer is below the minimum.
TEST_P(ValueFormatTest, LongestTextFitsMinimumBuffer) {
    const auto pFormat = GetParam().make();
    std::vector<char> buffer(GetParam().nMinSize, 'X');
    ASSERT_TRUE(pFormat->Format(buffer.data(), buffer.size()));
    const size_t nLength = std::strlen(buffer.data());
    EXPECT_LT(nLength, buffer.size());
    EXPECT_GT(nLength, 0u);
    EXPECT_EQ(pFormat->GetText(), std::string(buffer.data()));
}

INSTANTIATE_TEST_SUITE_P(Formatters, ValueFormatTest, testing::ValuesIn(kFormatters),
                         [](const testing::TestParamInfo<FormatterCase>& info) {
                             return std::string(info.param.pName);
                         });

// Records what GetText hands to Format.
class CRecordingFormat : public CValueFormat {
public:
    // Mutable because Format is const and the test holds a const object, yet the call has to be
    // recorded.
    mutable size_t m_nSeenSize = 0;
    mutable int m_nCalls = 0;

    bool Format(char* pBuffer, size_t nSize) const override {
        ++m_nCalls;
        m_nSeenSize = nSize;
        // Filling the whole buffer leaves 'Y' after the terminator, so a GetText that took the
        // buffer's length instead of stopping at the NUL would return more than "text".
        std::memset(pBuffer, 'Y', nSize);
        std::strcpy(pBuffer, "text");
        return true;
    }
    // Differs from the 64 and 32 of the real formatters, so seeing 77 in Format proves that
    // GetText asked this override.
    size_t GetTextBufferSize() const override { return 77; }
};

TEST(ValueFormatBaseTest, GetTextFormatsOnceIntoItsScratchSizeAndStopsAtNul) {
    const CRecordingFormat format;
    EXPECT_EQ(format.GetText(), "text");
    EXPECT_EQ(format.m_nCalls, 1);
    EXPECT_EQ(format.m_nSeenSize, 77u);
}

TEST(ValueFormatBaseTest, CopiesAreIndependentValues) {
    CSizeFormat original(1048576, SIZE_UNIT_MB, true, true);
    CSizeFormat copy = original;
    copy.m_nUnit = SIZE_UNIT_KB;
    EXPECT_EQ(original.GetText(), "1.0 MB");
    EXPECT_EQ(copy.GetText(), "1,024 KB");
}

TEST(ValueFormatBaseTest, UnusualDoublesGiveWellFormedText) {
    // The product overflows to infinity, and infinity minus itself gives NaN.
    const double dInf = 1e308 * 10;
    const double dNan = dInf - dInf;
    // NaN reads as zero with the requested decimals, while infinity stops at a 32-bit limit:
    // 4294967295 for the decimal format, 2147483647 for the percent format.
    EXPECT_EQ(CPercentFormat(dNan, false, true, 1).GetText(), "0.0%");
    EXPECT_EQ(CDecimalFormat(dNan, false, 2).GetText(), "0.00");
    EXPECT_EQ(CDecimalFormat(dInf, true, 0).GetText(), "4,294,967,295");
    EXPECT_EQ(CPercentFormat(dInf, false, false, 0).GetText(), "2147483647");
}

// Separators and the decimal mark are fixed, whatever the process locale says.
TEST(ValueFormatLocaleTest, TextDoesNotFollowProcessLocale) {
    // A lambda, so that the same calls can run once under the starting locale and again under the
    // chosen one.
    const auto texts = [] {
        char number[FORMAT_NUMBER_BUFFER_SIZE];
        return std::vector<std::string>{
            CSizeFormat(5000000000ULL, SIZE_UNIT_MB, true, true).GetText(),
            CSizeFormat(5000000000ULL, SIZE_UNIT_BYTE, true, false).GetText(),
            CPercentFormat(0.12345, true, true, 1).GetText(),
            CDecimalFormat(1234567.25, true, 2).GetText(),
            CCountFormat(1234567, true).GetText(),
            FormatNumber(1234567, number, true),
            FormatRatioText(333),
            FormatAllocUnitText(1048576),
        };
    };
    // 0.12345 becomes 12.345 percent, shown with one decimal in brackets; the ratio 333 is in
    // thousandths, so it reads 33.3%; 1048576 / 1024 gives 1,024KB.
    const std::vector<std::string> expected = {"4,768.3 MB",   "5,000,000,000", "(12.3%)",
                                               "1,234,567.25", "1,234,567",     "1,234,567",
                                               "33.3%",        "1,024KB"};
    EXPECT_EQ(texts(), expected);

    // A null argument only queries the locale. The name is copied because later setlocale calls
    // may overwrite the returned string.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* pChosen = nullptr;
    for (const char* pName : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE",
                              "fr_FR", "ru_RU.UTF-8", "it_IT.UTF-8"}) {
        // A failed setlocale returns null and leaves the locale as it was, so the loop can simply
        // try the next spelling.
        if (std::setlocale(LC_ALL, pName) != nullptr) {
            pChosen = pName;
            break;
        }
    }
    // None installed: one is compiled for this test into a temporary folder.
    CTempTree tree;
    if (pChosen == nullptr) {
        const std::string strCommand =
            "localedef -i de_DE -f UTF-8 '" + tree.Sub("de_DE.UTF-8") + "' >/dev/null 2>&1";
        // LOCPATH tells glibc where to look for locales, so it must be set before the setlocale
        // call that loads the compiled one.
        if (std::system(strCommand.c_str()) == 0) {
            ::setenv("LOCPATH", tree.Path().c_str(), 1);
            if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
                pChosen = "de_DE.UTF-8";
            }
        }
    }
    // Without such a locale the second comparison would prove nothing, so the test is reported as
    // skipped; the first comparison has already run.
    if (pChosen == nullptr) {
        ::unsetenv("LOCPATH");
        GTEST_SKIP() << "no locale with a comma decimal mark is installed or can be made";
    }
    SCOPED_TRACE(pChosen);
    const std::vector<std::string> localised = texts();
    // Restored as soon as the texts are taken, before they are compared, so that later tests in
    // this process do not inherit the locale.
    std::setlocale(LC_ALL, previous.c_str());
    ::unsetenv("LOCPATH");
    EXPECT_EQ(localised, expected);
}

} // namespace
