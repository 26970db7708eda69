#pragma once

// Display units of a size (the DispSizeUnit setting). Any other value is shown as bytes.
enum SizeUnit : int {
    SIZE_UNIT_BYTE = 0, // exact bytes, no suffix
    SIZE_UNIT_KB = 1,   // whole kilobytes of 1024 bytes, " KB"
    SIZE_UNIT_MB = 2,   // megabytes of 1,048,576 bytes, one decimal, " MB"
};
