/*
 * Checks three linked questions about file names: whether a name is a valid 8.3 name, what short
 * name GetShortName writes into a caller's buffer, and how many directory entries the name takes.
 * The short name from the first two steps feeds GetDirEntryCount, and GetListedDirEntryCount,
 * which gets the long name alone, has to reach the same number. Tables of literal cases cover
 * valid names, names that need an alias, and counts around multiples of 13 characters. Lengths are
 * counted in characters, so multi-byte and invalid UTF-8 names appear throughout.
 */
#include "engine/DirEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// n counts copies, not bytes: Repeat(kE, 13) gives 13 characters in 26 bytes. Zero or a negative n
// gives an empty string.
std::string Repeat(const std::string& str, int n) {
    std::string strOut;
    for (int i = 0; i < n; ++i) {
        strOut += str;
    }
    return strOut;
}

// Folds a-z and nothing else, so bytes of multi-byte characters must match exactly: "a~1" equals
// "A~1", but the two bytes of "é" differ from those of its capital.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // Bytes from 0x80 up lie outside 'a'..'z' whether char is signed or not, so they pass
        // through unchanged.
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

// Characters of two, three and four bytes make a count of bytes stand out: 13 of kFace are 52
// bytes, yet fit one entry of long name.
const std::string kE = "\xC3\xA9";            // "é", two bytes
const std::string kSun = "\xE6\x97\xA5";      // a CJK character, three bytes
const std::string kFace = "\xF0\x9F\x98\x80"; // an emoji, four bytes

// ---- Valid 8.3 names --------------------------------------------------------

struct ShortCase {
    std::string strName;
    const char* pszShort; // its short name when valid; null when not a valid 8.3 name
};

TEST(DirEntry, ValidShortNamesAreTheirOwnShortNameInUpperCase) {
    const ShortCase cases[] = {
        {"README.TXT", "README.TXT"},
        {"readme.txt", "README.TXT"},
        {"ReadMe.Txt", "README.TXT"},
        {"a.c", "A.C"},
        {"A", "A"},
        {"12345678.123", "12345678.123"},
        {"abcdefgh", "ABCDEFGH"},
        {"abc.de", "ABC.DE"},
        // Every punctuation character that 8.3 names allow.
        {"!#$%&'()", "!#$%&'()"},
        {"-@^_`{}~", "-@^_`{}~"},
        {"a~1.{}~", "A~1.{}~"},
        {"x.!#$", "X.!#$"},
        // Not valid: too long, misplaced periods, characters outside the set.
        {"abcdefghi", nullptr},
        {"abcdefghi.txt", nullptr},
        {"a.bcde", nullptr},
        {".x", nullptr},
        {"x.", nullptr},
        {"a.b.c", nullptr},
        {"a b", nullptr},
        {"a+b", nullptr},
        {"a,b", nullptr},
        {"a;b", nullptr},
        {"a=b", nullptr},
        {"a[b]", nullptr},
        {"a*b", nullptr},
        {"a?b", nullptr},
        {"a\"b", nullptr},
        {"a\\b", nullptr},
        {"a|b", nullptr},
        {"a<b>", nullptr},
        {"a:b", nullptr},
        {"tab\tx", nullptr},
        {kE, nullptr},
        {"caf" + kE + ".txt", nullptr},
        {"\xFF\xFE", nullptr},
        {"", nullptr},
        {"...", nullptr},
        {".bashrc", nullptr},
    };
    // Rows with a null pszShort test the refusal alone; what alias such names get is left to the
    // GeneratedAlias tests.
    for (const ShortCase& c : cases) {
        // PrintToString escapes tabs and invalid bytes, which would garble the failure message if
        // streamed raw.
        EXPECT_EQ(IsShortName(c.strName), c.pszShort != nullptr)
            << testing::PrintToString(c.strName);
        if (c.pszShort != nullptr) {
            // Left uninitialised on purpose of the check below: GetShortName has to write the
            // whole text and its terminating null.
            char szBuffer[SHORT_NAME_SIZE];
            EXPECT_EQ(GetShortName(c.strName, szBuffer), c.pszShort) << c.strName;
            EXPECT_STREQ(szBuffer, c.pszShort) << c.strName;
        }
    }
}

TEST(DirEntry, DotAndDotDotHaveNoShortName) {
    for (const char* psz : {".", ".."}) {
        // Filled beforehand, so a call that returns an empty name without clearing the buffer
        // fails the next check.
        char szBuffer[SHORT_NAME_SIZE] = "garbage";
        EXPECT_EQ(GetShortName(psz, szBuffer), "") << psz;
        EXPECT_STREQ(szBuffer, "") << psz;
        EXPECT_FALSE(IsShortName(psz)) << psz;
    }
}

// ---- Generated aliases --------------------------------------------------------

class GeneratedAlias : public testing::TestWithParam<std::string> {};

// The alias of a name that is not a valid 8.3 name is itself one, so it
// always differs from the long name, and the long name takes more than one
// entry.
TEST_P(GeneratedAlias, IsAValidShortNameThatDiffersFromTheLongName) {
    const std::string& strLong = GetParam();
    // Precondition of the whole test: a valid 8.3 name is its own short name, so the later
    // inequality would fail for a reason that has nothing to do with aliases.
    ASSERT_FALSE(IsShortName(strLong));
    char szBuffer[SHORT_NAME_SIZE];
    // Copied into a string of its own, which is then compared with what the buffer holds.
    const std::string strAlias(GetShortName(strLong, szBuffer));
    EXPECT_TRUE(IsShortName(strAlias)) << strAlias;
    EXPECT_FALSE(EqualIgnoringCase(strAlias, strLong)) << strAlias;
    EXPECT_EQ(std::string(szBuffer), strAlias);
    // One entry holds the alias and at least one the long name. "abcdefghi" takes 1 + 1 = 2; the
    // 36 characters of "abcdefghijklmnopqrstuvwxyz.extension" take 3 + 1 = 4.
    EXPECT_GE(GetDirEntryCount(strLong, strAlias), 2u) << strAlias;
    // The count the scan uses agrees with the count over the alias.
    EXPECT_EQ(GetListedDirEntryCount(strLong), GetDirEntryCount(strLong, strAlias));
}

// Covers the names that GeneratedAlias cannot take, since they are valid 8.3 names or have an
// empty short name.
TEST(DirEntry, ListedCountOfShortNamesAndDots) {
    char szBuffer[SHORT_NAME_SIZE];
    for (const char* psz : {"README.TXT", "readme.txt", "a.c", "F0.TXT", ".", ".."}) {
        EXPECT_EQ(GetListedDirEntryCount(psz), GetDirEntryCount(psz, GetShortName(psz, szBuffer)))
            << psz;
    }
    // Fixed numbers as well, because the comparison above would still hold if both functions were
    // wrong in the same way.
    EXPECT_EQ(GetListedDirEntryCount("readme.txt"), 1u);
    EXPECT_EQ(GetListedDirEntryCount("."), 2u);
}

// The last two literals have no comma between them and join into one name of four periods.
INSTANTIATE_TEST_SUITE_P(Names, GeneratedAlias,
                         testing::Values("abcdefghi", "a.bcde", ".x", "x.", "a b", "a.b.c",
                                         "Long File Name.document",
                                         "abcdefghijklmnopqrstuvwxyz.extension",
                                         kSun + kSun + ".txt", "caf" + kE + ".txt", "\xFF\xFE",
                                         "...", ".bashrc", "a.b+c", "+++", "+.+", "README.TXT.bak",
                                         "x.abcd", "~~~~~~~~~", "a..b", " ", "a.",
                                         "..."
                                         "."),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // The index serves as the name because googletest accepts just
                             // letters, digits and underscores there, while these parameters hold
                             // spaces, periods and raw bytes.
                             return "Name" + std::to_string(info.index);
                         });

// ---- Directory entries per name -------------------------------------------------

struct CountCase {
    // Becomes part of the test's name, so it must be unique in the list and free of spaces and
    // punctuation.
    const char* pszName;
    std::string strLong;
    // Passed to the count as it stands; it need not be the alias GetShortName would produce for
    // strLong.
    std::string strShort;
    uint32_t nEntries;
};

class DirEntryCount : public testing::TestWithParam<CountCase> {};

// The long name takes its length divided by 13, rounded up, and the short name one more: 26
// characters give 2 + 1 = 3, 27 give 3 + 1 = 4, and 255 give 20 + 1 = 21.
TEST_P(DirEntryCount, OnePerThirteenCharactersPlusTheShortName) {
    const CountCase& c = GetParam();
    EXPECT_EQ(GetDirEntryCount(c.strLong, c.strShort), c.nEntries);
}

// The pairs 13/14 and 26/27 sit on both sides of a full entry, where a rounding mistake shows.
// MixedThirteen has 2 + 1 + 1 + 1 + 8 = 13 characters in 19 bytes.
INSTANTIATE_TEST_SUITE_P(
    Names, DirEntryCount,
    testing::Values(
        // A long name equal to its short name ignoring case is stored once.
        CountCase{"SameName", "README.TXT", "README.TXT", 1},
        CountCase{"SameIgnoringCase", "readme.txt", "README.TXT", 1},
        CountCase{"SameOneLetter", "a", "A", 1}, CountCase{"DifferentSameLength", "ab", "AC", 2},
        CountCase{"ShortNameLonger", "abc", "ABCD", 2}, CountCase{"OneCharacter", "+", "_~1", 2},
        CountCase{"ThirteenCharacters", "abcdefghijklm", "ABCDEF~1", 2},
        CountCase{"FourteenCharacters", "abcdefghijklmn", "ABCDEF~1", 3},
        CountCase{"TwentySixCharacters", Repeat("a", 26), "AAAAAA~1", 3},
        CountCase{"TwentySevenCharacters", Repeat("a", 27), "AAAAAA~1", 4},
        CountCase{"LongestName", Repeat("a", 255), "AAAAAA~1", 21},
        // "." and ".." have an empty short name.
        CountCase{"Dot", ".", "", 2}, CountCase{"DotDot", "..", "", 2},
        // Characters, not bytes: 13 two-byte characters are 26 bytes.
        CountCase{"ThirteenTwoByteCharacters", Repeat(kE, 13), "_~1", 2},
        CountCase{"FourteenTwoByteCharacters", Repeat(kE, 14), "_~1", 3},
        CountCase{"ThirteenThreeByteCharacters", Repeat(kSun, 13), "_~1", 2},
        CountCase{"ThirteenFourByteCharacters", Repeat(kFace, 13), "_~1", 2},
        CountCase{"MixedThirteen", "ab" + kE + kSun + kFace + "cdefghij", "ABCDEF~1", 2},
        // Only A-Z fold: an accented capital is another name.
        CountCase{"AccentsDoNotFold", kE, "\xC3\x89", 2}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.pszName); });

// Takes the short name from GetShortName instead of a table, so name, alias and count are tested
// as one chain.
TEST(DirEntry, EntriesOfANameWithItsOwnShortName) {
    struct Case {
        std::string strName;
        uint32_t nEntries;
    };
    // Twelve characters lead up to the limit of 13. A valid four-byte character makes 13, so 1 + 1
    // = 2 entries; the encoded surrogate "\xED\xA0\x80" counts as three characters, making 15, so
    // 2 + 1 = 3.
    const Case cases[] = {
        {"readme.txt", 1},
        {"README.TXT", 1},
        {"a", 1},
        {".", 2},
        {"..", 2},
        {"abcdefghi", 2},
        {"abcdefghijklm", 2},
        {"abcdefghijklmn", 3},
        {kSun + kSun + kSun + ".txt", 2},
        {Repeat(kE, 13), 2},
        {Repeat(kE, 14), 3},
        {".bashrc", 2},
        // Every byte of an invalid sequence is a character of its own.
        {Repeat("a", 12) + kFace, 2},
        {Repeat("a", 12) + "\xED\xA0\x80", 3},
        {Repeat("a", 12) + "\xC0\x80", 3},
        {Repeat("a", 12) + "\xE2\x82", 3},
        {Repeat(kE, 12) + "\xF4\x90\x80\x80", 3},
    };
    for (const Case& c : cases) {
        char szBuffer[SHORT_NAME_SIZE];
        // The view owns no characters, so the buffer is declared beside it and lives as long.
        const std::string_view strShort = GetShortName(c.strName, szBuffer);
        EXPECT_EQ(GetDirEntryCount(c.strName, strShort), c.nEntries)
            << testing::PrintToString(c.strName) << " / " << strShort;
        EXPECT_EQ(GetListedDirEntryCount(c.strName), c.nEntries)
            << testing::PrintToString(c.strName);
    }
}

} // namespace
