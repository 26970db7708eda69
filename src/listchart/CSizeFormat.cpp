#include "listchart/CSizeFormat.h"

#include "listchart/NumberFormat.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The suffixes of the powers of 1024 from the first on.
constexpr const char* kAutoSuffixes[] = {" KB", " MB", " GB", " TB", " PB", " EB"};
constexpr int kMaxPower = 6;

// The power of 1024 whose unit shows nSize: the largest whose unit it
// reaches (nSize is at least 1024).
int AutoPower(uint64_t nSize) {
    int nPower = 1;
    while (nPower < kMaxPower && (nSize >> (10 * (nPower + 1))) != 0) {
        ++nPower;
    }
    return nPower;
}

} // namespace

CSizeFormat::CSizeFormat(uint64_t nSize, SizeUnit nUnit, bool bGrouping, bool bUnitSuffix)
    : m_nSize(nSize), m_nUnit(nUnit), m_bGrouping(bGrouping), m_bUnitSuffix(bUnitSuffix) {}

bool CSizeFormat::Format(char* pBuffer, size_t nSize) const {
    if (nSize < MIN_BUFFER_SIZE) {
        return false;
    }
    constexpr uint64_t nKilo = 1024;
    constexpr uint64_t nMega = 1048576;

    switch (m_nUnit) {
    case SIZE_UNIT_KB: {
        FormatNumber64(m_nSize / nKilo, pBuffer, m_bGrouping);
        if (m_bUnitSuffix) {
            std::strcat(pBuffer, " KB");
        }
        break;
    }
    case SIZE_UNIT_MB: {
        // The remainder is below 2^20, so ten times it fits 32 bits; the shift truncates.
        const auto nRest = static_cast<uint32_t>(m_nSize % nMega);
        const uint32_t nTenth = (nRest * 10) >> 20;
        FormatNumber64(m_nSize / nMega, pBuffer, m_bGrouping);
        char* pEnd = pBuffer + std::strlen(pBuffer);
        *pEnd++ = '.';
        *pEnd++ = static_cast<char>('0' + nTenth);
        *pEnd = '\0';
        if (m_bUnitSuffix) {
            std::strcat(pEnd, " MB");
        }
        break;
    }
    case SIZE_UNIT_AUTO:
        FormatAuto(pBuffer);
        break;
    default:
        FormatNumber64(m_nSize, pBuffer, m_bGrouping);
        break;
    }
    return true;
}

void CSizeFormat::FormatAuto(char* pBuffer) const {
    if (m_nSize < 1024) {
        FormatNumber64(m_nSize, pBuffer, m_bGrouping);
        return;
    }
    const int nPower = AutoPower(m_nSize);
    const int nShift = 10 * nPower;
    const uint64_t nWhole = m_nSize >> nShift;
    FormatNumber64(nWhole, pBuffer, m_bGrouping);
    if (nWhole < 100) {
        // Three significant digits: two decimals below 10, one below 100,
        // cut, never rounded. The digits come from the remainder one at a
        // time, ten times it still fitting 64 bits in the highest unit.
        const uint64_t nMask = (uint64_t{1} << nShift) - 1;
        uint64_t nRest = m_nSize & nMask;
        char* pEnd = pBuffer + std::strlen(pBuffer);
        *pEnd++ = '.';
        for (int i = nWhole < 10 ? 2 : 1; i > 0; --i) {
            nRest *= 10;
            *pEnd++ = static_cast<char>('0' + (nRest >> nShift));
            nRest &= nMask;
        }
        *pEnd = '\0';
    }
    if (m_bUnitSuffix) {
        std::strcat(pBuffer, kAutoSuffixes[nPower - 1]);
    }
}

SIZE CSizeFormat::GetFittingExtent(const ITextMeasure& dc) const {
    if (m_nUnit != SIZE_UNIT_AUTO) {
        return GetTextExtent(dc);
    }
    // The longest forms up to the size: the largest byte count, and in each
    // unit reached the largest of its two-decimal, one-decimal and whole
    // forms.
    SIZE widest{0, 0};
    auto measure = [&](uint64_t nSize) {
        CSizeFormat sample = *this;
        sample.m_nSize = std::min(nSize, m_nSize);
        const SIZE size = sample.GetTextExtent(dc);
        widest.cx = std::max(widest.cx, size.cx);
        widest.cy = std::max(widest.cy, size.cy);
    };
    measure(1023);
    constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();
    for (int nPower = 1; nPower <= kMaxPower; ++nPower) {
        const uint64_t nUnit = uint64_t{1} << (10 * nPower);
        if (m_nSize < nUnit) {
            break;
        }
        measure(10 * nUnit - 1);
        measure(100 * nUnit - 1);
        measure(nPower == kMaxPower ? kLargest : 1024 * nUnit - 1);
    }
    return widest;
}
