/*
 * Picks the reader for a saved scan by the file's head, then hands the path on to it. The head is
 * read through a descriptor of its own, closed again before the chosen reader starts.
 */
#include "engine/ReadSavedScan.h"

#include "engine/CNcduReader.h"
#include "engine/CSavedScan.h"
#include "engine/CScanFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// The first bytes of a file; empty when it cannot be read (the reader then
// says why).
std::string HeadOf(const std::string& strFile) {
    std::string strHead(CScanFile::kHeaderBytes, '\0');
    const int fd = ::open(strFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return std::string();
    }
    const ssize_t n = ::read(fd, strHead.data(), strHead.size());
    ::close(fd);
    // A failed read gives -1 and becomes an empty head; a short file keeps just the bytes it has,
    // so no padding zeros reach the tests.
    strHead.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return strHead;
}

} // namespace

bool IsOwnScanFile(const std::string& strFile) {
    const std::string strHead = HeadOf(strFile);
    return CScanFile::IsScanFile(strHead) || !CNcduReader::LooksLikeExport(strHead);
}

std::unique_ptr<CSavedScan> ReadSavedScan(const std::string& strFile, const CScanInfo& options,
                                          CScanFileStatus& status,
                                          const ScanReadProgress& fnProgress) {
    if (IsOwnScanFile(strFile)) {
        return CScanFile::Read(strFile, status, fnProgress);
    }
    return CNcduReader::Read(strFile, options, status, fnProgress);
}
