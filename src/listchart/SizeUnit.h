#pragma once

// Display units of a size (the DispSizeUnit setting). Any other value is shown as bytes.
enum SizeUnit : int {
    SIZE_UNIT_BYTE = 0, // exact bytes, no suffix
    SIZE_UNIT_KB = 1,   // whole kilobytes of 1024 bytes, " KB"
    SIZE_UNIT_MB = 2,   // megabytes of 1,048,576 bytes, one decimal, " MB"
    // Each size in its own unit: below 1,024 in bytes, else in KB up to EB
    // (powers of 1024) with three significant digits, truncated.
    SIZE_UNIT_AUTO = 3,
};
