#pragma once

#include <cstdint>

// Shared by the percent and decimal formatters: fixed-point text built from integers only, so
// that neither the locale nor floating-point printing can change it.

// Most fractional digits written; a double carries no more, and the longest text still fits
// the formatters' 32-byte minimum buffer.
inline constexpr int DECIMAL_TEXT_MAX_DECIMALS = 15;

// dValue truncated toward zero, saturated to the 64-bit range; NaN gives 0.
long long TruncateToInt64(double dValue);

// 10 to the power nDecimals, with nDecimals clamped to 0 .. DECIMAL_TEXT_MAX_DECIMALS.
long long DecimalPower(int nDecimals);

// Writes the integer part nInteger (its magnitude at most 4,294,967,295) and, when nDecimals
// is above 0, "." with (nScaled modulo 10^nDecimals) zero-padded to nDecimals digits. A minus
// sign is written once, in front, when either value is negative. Returns the end of the
// text (its NUL).
char* WriteDecimalText(char* pOut, long long nInteger, long long nScaled, int nDecimals,
                       bool bGrouping);
