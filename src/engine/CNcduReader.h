#pragma once

#include "engine/CScanInfo.h"
#include "engine/ScanFileError.h"
#include "engine/ScanReadProgress.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class CSavedScan;

// Reads the JSON export that ncdu 1.x and gdu write with -o ([major, minor,
// metadata, folder], a folder an array whose first element describes it
// and whose further elements are its files, as objects, and its
// sub-folders, as arrays) into a finished calculation.
//
// The figures are those the calculation gives for the same tree with the
// options of options: each file's size is its asize, its allocation the
// asize rounded up to the unit, or its dsize under the blocks (where a
// folder's own dsize stands in for its entry space); entry space is counted
// from the names, "." and ".." included, as a listing gives them; with hard
// links counted once, a file with several names (nlink above 1, or hlnkc)
// counts at the first of them in the calculation's order. The cluster unit,
// which no export tells, is taken as kAssumedClusterSize (the info says
// so). An excluded entry, or one on another file system, is a mount point
// with zero figures; a folder with read_error, or with a file that has one,
// is an unread folder. Fields the reader does not know are skipped.
//
// The export is streamed: names are bytes, taken as they stand in the
// strings (no encoding is checked), and memory grows with the folders, not
// with the files. A file that is no export, is cut short or damaged gives
// no tree at all.
class CNcduReader {
public:
    // Whether head, the first bytes of a file, may begin an export (its
    // first character after blanks is "[").
    static bool LooksLikeExport(std::string_view head);
    // fnProgress, when given, is told of every folder once its files are
    // read.
    static std::unique_ptr<CSavedScan> Read(const std::string& strFile, const CScanInfo& options,
                                            CScanFileStatus& status,
                                            const ScanReadProgress& fnProgress = {});
    // The same from pFile, read to its end; nFileSize tells a file cut
    // short from a damaged one (a parse that fails at its end).
    static std::unique_ptr<CSavedScan> ReadFrom(std::FILE* pFile, uint64_t nFileSize,
                                                const CScanInfo& options, CScanFileStatus& status,
                                                const ScanReadProgress& fnProgress = {});
};
