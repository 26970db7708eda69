#include "dialogs/NaturalOrder.h"

#include <cwctype>
#include <locale.h>

namespace {

// A byte outside valid UTF-8 decodes to this plus the byte, beyond the
// last code point.
constexpr char32_t kInvalidBase = 0x110000;

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

bool IsContinuation(unsigned char ch) {
    return (ch & 0xC0) == 0x80;
}

// The character starting at str[i] and the index after it.
char32_t Decode(std::string_view str, size_t& i) {
    const auto b0 = static_cast<unsigned char>(str[i]);
    size_t nLen = 0;
    char32_t ch = 0;
    char32_t chMin = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) {
        nLen = 2;
        ch = b0 & 0x1F;
        chMin = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        nLen = 3;
        ch = b0 & 0x0F;
        chMin = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        nLen = 4;
        ch = b0 & 0x07;
        chMin = 0x10000;
    }
    bool bValid = nLen != 0 && i + nLen <= str.size();
    for (size_t k = 1; bValid && k < nLen; ++k) {
        const auto b = static_cast<unsigned char>(str[i + k]);
        bValid = IsContinuation(b);
        ch = (ch << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are
    // not valid UTF-8.
    if (!bValid || ch < chMin || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        ++i;
        return kInvalidBase + b0;
    }
    i += nLen;
    return ch;
}

// Lower case by the Unicode tables of the C.UTF-8 locale, whatever the
// process's own locale; A-Z only when that locale is missing.
char32_t Fold(char32_t ch) {
    static const locale_t kLocale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (ch >= kInvalidBase) {
        return ch;
    }
    if (kLocale != nullptr) {
        return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(ch), kLocale));
    }
    return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch;
}

// Compares the digit runs starting at a[i] and b[j] by value and moves
// both indexes past them.
int CompareNumbers(std::string_view a, size_t& i, std::string_view b, size_t& j) {
    auto skipZeros = [](std::string_view str, size_t& k) {
        while (k < str.size() && str[k] == '0') {
            ++k;
        }
    };
    auto runEnd = [](std::string_view str, size_t k) {
        while (k < str.size() && IsDigit(str[k])) {
            ++k;
        }
        return k;
    };
    skipZeros(a, i);
    skipZeros(b, j);
    const size_t iEnd = runEnd(a, i);
    const size_t jEnd = runEnd(b, j);
    // Without leading zeros, the longer run is the larger number.
    int nResult = iEnd - i < jEnd - j ? -1 : (iEnd - i > jEnd - j ? 1 : 0);
    for (; nResult == 0 && i < iEnd; ++i, ++j) {
        nResult = a[i] < b[j] ? -1 : (a[i] > b[j] ? 1 : 0);
    }
    i = iEnd;
    j = jEnd;
    return nResult;
}

} // namespace

int CompareNaturally(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            if (const int nResult = CompareNumbers(a, i, b, j); nResult != 0) {
                return nResult;
            }
            continue;
        }
        const char32_t chA = Fold(Decode(a, i));
        const char32_t chB = Fold(Decode(b, j));
        if (chA != chB) {
            return chA < chB ? -1 : 1;
        }
    }
    if (i < a.size() || j < b.size()) {
        return i < a.size() ? 1 : -1;
    }
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}
