#pragma once

#include "engine/CScanInfo.h"
#include "engine/ScanFileError.h"

#include <memory>
#include <string>

class CSavedScan;

// A saved scan of either kind, told apart by its first bytes: the
// program's scan file (CScanFile) or an ncdu or gdu export (CNcduReader,
// calculated with the options of options). Anything else is read as a scan
// file, which refuses it as none. Null with status saying why when the file
// cannot be opened.
std::unique_ptr<CSavedScan> ReadSavedScan(const std::string& strFile, const CScanInfo& options,
                                          CScanFileStatus& status);
