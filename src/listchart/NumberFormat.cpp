/*
 * Writes integers as decimal text and builds short labels for ratios and allocation units. Both
 * number writers share WriteDigits, and the label builders format into a local buffer before
 * copying to a string. FormatRatioText takes thousandths, the unit RatioPerMille returns.
 */
#include "listchart/NumberFormat.h"

#include <algorithm>

namespace {

// Digits are produced least significant first, then reversed into the caller's buffer.
char* WriteDigits(uint64_t nValue, char* pBuffer, bool bGrouping) {
    char scratch[FORMAT_NUMBER64_BUFFER_SIZE];
    size_t nLength = 0;
    int nDigits = 0;
    // The body runs at least once, so zero gives "0".
    do {
        // Counts digits, not nLength, which includes commas: 1234 is stored as "432,1" before the
        // reversal.
        if (bGrouping && nDigits > 0 && nDigits % 3 == 0) {
            scratch[nLength++] = ',';
        }
        scratch[nLength++] = static_cast<char>('0' + nValue % 10);
        ++nDigits;
        nValue /= 10;
    } while (nValue != 0);

    for (size_t i = 0; i < nLength; ++i) {
        pBuffer[i] = scratch[nLength - 1 - i];
    }
    pBuffer[nLength] = '\0';
    return pBuffer;
}

} // namespace

char* FormatNumber(uint32_t nValue, char* pBuffer, bool bGrouping) {
    return WriteDigits(nValue, pBuffer, bGrouping);
}

char* FormatNumber64(uint64_t nValue, char* pBuffer, bool bGrouping) {
    return WriteDigits(nValue, pBuffer, bGrouping);
}

uint32_t RatioPerMille(uint64_t nPart, uint64_t nWhole) {
    if (nWhole == 0) {
        return 0;
    }
    // The largest value that can be multiplied by 1000 within 64 bits.
    constexpr uint64_t nLimit = 18446744073709551ULL;
    const uint64_t nMax = std::max(nPart, nWhole);
    uint64_t k = 1;
    // Dividing both values by the same k roughly keeps their ratio. A largest value of 2^60 stops
    // at k = 64, leaving 2^54.
    if (nMax >= nLimit) {
        while (nMax / k >= nLimit) {
            k *= 2;
        }
    }
    const uint64_t nScaledWhole = nWhole / k;
    if (nScaledWhole == 0) {
        return 0;
    }
    return static_cast<uint32_t>((nPart / k) * 1000 / nScaledWhole);
}

std::string FormatRatioText(uint32_t nPerMille) {
    if (nPerMille == 1000) {
        return "100%";
    }
    char buffer[FORMAT_NUMBER_BUFFER_SIZE];
    std::string text = FormatNumber(nPerMille / 10, buffer, false);
    text += '.';
    text += static_cast<char>('0' + nPerMille % 10);
    text += '%';
    return text;
}

std::string FormatAllocUnitText(uint32_t nUnit) {
    char buffer[FORMAT_NUMBER_BUFFER_SIZE];
    if (nUnit < 1024) {
        return FormatNumber(nUnit, buffer, true);
    }
    // Truncates, so 1536 gives "1KB".
    std::string text = FormatNumber(nUnit / 1024, buffer, true);
    text += "KB";
    return text;
}
