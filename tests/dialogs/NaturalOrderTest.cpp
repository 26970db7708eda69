#include "dialogs/NaturalOrder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Names in the order a folder picker lists them: numbers by value, case
// folded also beyond ASCII, invalid UTF-8 after everything valid, and equal
// names told apart by their bytes.
const std::vector<std::string> kOrdered = {
    ".hidden",
    "001",
    "1",
    "2",
    "10",
    "Alpha",
    "alpha",
    "beta",
    "beta2",
    "Beta10",
    "cafe",
    "cafz",
    "caf\xC3\xA9",
    "caf\xE9",
    "n99",
    "n123456789012345678901234567890",
    "x 1",
    "x9",
    "x10",
    "\xC3\x89"
    "COLE",
    "\xC3\xA9"
    "cole",
};

TEST(NaturalOrder, OrdersNamesAsPeopleReadThem) {
    for (size_t i = 0; i < kOrdered.size(); ++i) {
        EXPECT_EQ(CompareNaturally(kOrdered[i], kOrdered[i]), 0) << kOrdered[i];
        for (size_t j = i + 1; j < kOrdered.size(); ++j) {
            EXPECT_LT(CompareNaturally(kOrdered[i], kOrdered[j]), 0)
                << kOrdered[i] << " | " << kOrdered[j];
            EXPECT_GT(CompareNaturally(kOrdered[j], kOrdered[i]), 0)
                << kOrdered[j] << " | " << kOrdered[i];
        }
    }
    std::vector<std::string> names(kOrdered.rbegin(), kOrdered.rend());
    std::sort(names.begin(), names.end(), IsNaturallyBefore);
    EXPECT_EQ(names, kOrdered);
}

// Broken sequences never read past the name or swallow the next character.
TEST(NaturalOrder, BrokenUtf8CountsByteByByte) {
    const std::string strLead = "\xC3";
    const std::string strTwoOfThree = "\xE2\x82";
    // A lead byte at the end stands alone, after the character it could
    // have begun.
    EXPECT_GT(CompareNaturally(strLead, strLead + "\xA9"), 0);
    EXPECT_LT(CompareNaturally(strTwoOfThree, strTwoOfThree + "a"), 0);
    // A lead byte before a plain character leaves it to be compared.
    EXPECT_LT(CompareNaturally(strLead + "a", strLead + "b"), 0);
    // An overlong "/" and a lone continuation byte are bytes of their own,
    // after every valid character.
    EXPECT_GT(CompareNaturally("\xC0\xAF", "\xF4\x8F\xBF\xBF"), 0);
    EXPECT_GT(CompareNaturally("\x80z", "\xEF\xBF\xBDz"), 0);
}

} // namespace
