/*
 * Rounds a time to the precision of each form first and only then compares it with that form's
 * limit. The digits are built from the rounded whole number, so the value tested is the value
 * shown.
 */
#include "mainwnd/ElapsedText.h"

#include "platform/FormatMessage.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

std::string Decimals(int64_t nUnits, int nDigits) {
    char szBuffer[32];
    // Made for one or two digits: 123 tenths give "12.3", 4 hundredths give "0.04", with the
    // remainder padded by zeros.
    const int64_t nScale = nDigits == 2 ? 100 : 10;
    std::snprintf(szBuffer, sizeof szBuffer, "%lld.%0*lld", static_cast<long long>(nUnits / nScale),
                  nDigits, static_cast<long long>(nUnits % nScale));
    return szBuffer;
}

std::string TwoDigits(int64_t n) {
    char szBuffer[8];
    std::snprintf(szBuffer, sizeof szBuffer, "%02lld", static_cast<long long>(n));
    return szBuffer;
}

} // namespace

std::string ElapsedText(double dSeconds) {
    dSeconds = std::max(0.0, dSeconds);
    // Each form is taken for what rounds below the next one's start, so that
    // 59.96 s reads "1 min 00 s", never "60.0 s".
    if (const auto nHundredths = std::llround(dSeconds * 100); nHundredths < 100) {
        return FormatMessage(GetResourceString(IDS_ELAPSED_SECONDS), {Decimals(nHundredths, 2)});
    }
    // 0.996 s rounds to 100 hundredths, so it gets here and reads 1.0.
    if (const auto nTenths = std::llround(dSeconds * 10); nTenths < 600) {
        return FormatMessage(GetResourceString(IDS_ELAPSED_SECONDS), {Decimals(nTenths, 1)});
    }
    const int64_t nWhole = std::llround(dSeconds);
    if (nWhole < 3600) {
        return FormatMessage(GetResourceString(IDS_ELAPSED_MINUTES),
                             {std::to_string(nWhole / 60), TwoDigits(nWhole % 60)});
    }
    // 3725 s gives 1 hour, 62 % 60 = 02 minutes and 05 seconds.
    return FormatMessage(
        GetResourceString(IDS_ELAPSED_HOURS),
        {std::to_string(nWhole / 3600), TwoDigits(nWhole / 60 % 60), TwoDigits(nWhole % 60)});
}
