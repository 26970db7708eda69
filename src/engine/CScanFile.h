#pragma once

#include "engine/CScanInfo.h"
#include "engine/ScanFileError.h"
#include "engine/ScanReadProgress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CDirInfo;
class CSavedScan;

// The program's own scan file: a finished or stopped calculation kept
// whole, to be opened later or elsewhere (CONTRIBUTING.md describes the
// format). Eight plain bytes, "TMSCAN" and the format's version, then one
// zstd frame with a checksum holding the info and every node in
// depth-first order. Reading it back gives a tree identical node by node;
// a file that is damaged, cut short or of another kind gives no tree at
// all, and says why.
class CScanFile {
public:
    static constexpr uint16_t kVersion = 1;
    // The bytes that begin every scan file, before the version.
    static constexpr std::string_view kMagic = "TMSCAN";
    static constexpr size_t kHeaderBytes = 8;

    // Writes the tree of root, whose calculation has ended, with info, as
    // Save As writes a file (replaced whole or not at all). Returns 0, or
    // the errno of the failure (ENOMEM when memory ran out).
    static int Write(const std::string& strFile, CDirInfo& root, const CScanInfo& info);
    // Whether head, the first bytes of a file, is the start of a scan file
    // (of any version).
    static bool IsScanFile(std::string_view head);
    // The scan of strFile, or null with status saying why not; fnProgress,
    // when given, is told of every folder read.
    static std::unique_ptr<CSavedScan> Read(const std::string& strFile, CScanFileStatus& status,
                                            const ScanReadProgress& fnProgress = {});
    // The same from the descriptor fd, read to its end (the caller keeps it).
    static std::unique_ptr<CSavedScan> ReadFrom(int fd, CScanFileStatus& status,
                                                const ScanReadProgress& fnProgress = {});
    // This machine's host name, for the info of a scan.
    static std::string HostName();
};
