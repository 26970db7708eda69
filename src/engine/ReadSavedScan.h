#pragma once

#include "engine/CScanInfo.h"
#include "engine/ScanFileError.h"
#include "engine/ScanReadProgress.h"

#include <memory>
#include <string>

class CSavedScan;

// Whether a file holds the program's scan file (CScanFile) rather than an
// ncdu or gdu export, told by its first bytes. Anything that is neither is
// taken as a scan file, which its reader refuses as none.
bool IsOwnScanFile(const std::string& strFile);

// A saved scan of either kind (see IsOwnScanFile): the program's scan file
// or an ncdu or gdu export (CNcduReader, calculated with the options of
// options). Null with status saying why when the file cannot be opened;
// fnProgress hears of each folder read.
std::unique_ptr<CSavedScan> ReadSavedScan(const std::string& strFile, const CScanInfo& options,
                                          CScanFileStatus& status,
                                          const ScanReadProgress& fnProgress = {});
