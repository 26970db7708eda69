#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Buffer sizes the number writers need: the longest text plus the terminating NUL.
inline constexpr size_t FORMAT_NUMBER_BUFFER_SIZE = 14;   // "4,294,967,295"
inline constexpr size_t FORMAT_NUMBER64_BUFFER_SIZE = 27; // "18,446,744,073,709,551,615"

// Writes nValue as decimal text into pBuffer (at least FORMAT_NUMBER_BUFFER_SIZE bytes),
// with a comma between every group of three digits when bGrouping is set. The separator
// never depends on the locale. Returns pBuffer.
char* FormatNumber(uint32_t nValue, char* pBuffer, bool bGrouping);

// As FormatNumber for a 64-bit value; pBuffer holds at least FORMAT_NUMBER64_BUFFER_SIZE bytes.
char* FormatNumber64(uint64_t nValue, char* pBuffer, bool bGrouping);

// The share of nPart in nWhole in thousandths, truncated. A zero whole gives 0. Values too
// large to be multiplied by 1000 are halved together first; if that leaves the whole at 0
// (a part far above the whole) the result is 0 rather than a division by zero.
uint32_t RatioPerMille(uint64_t nPart, uint64_t nWhole);

// A per-mille value as a percentage with one truncated decimal: "33.3%", and exactly "100%"
// for 1000.
std::string FormatRatioText(uint32_t nPerMille);

// An allocation unit in bytes: the grouped number below 1024, otherwise whole kilobytes
// followed by "KB" ("4KB").
std::string FormatAllocUnitText(uint32_t nUnit);
