#pragma once

#include <cstdint>

// Why a saved scan could not be read. A file is read whole or not at all:
// a failure leaves no tree.
enum class ScanFileError {
    kNone,
    // The file could not be opened or read (nErrno says why).
    kCannotRead,
    // Neither a scan file nor an ncdu export.
    kNotAScan,
    // A scan file or export of a version this program does not know.
    kUnknownVersion,
    // The file ends before the scan does.
    kTruncated,
    // The file holds something no writer makes (nOffset: about where).
    kDamaged,
    // The tree did not fit in memory.
    kOutOfMemory,
};

// The outcome of reading a scan file.
struct CScanFileStatus {
    ScanFileError nError = ScanFileError::kNone;
    int nErrno = 0;
    // The byte of the file (of the decompressed scan, for a scan file)
    // where the damage was found.
    uint64_t nOffset = 0;
};
