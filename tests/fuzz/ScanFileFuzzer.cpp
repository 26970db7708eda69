// libFuzzer target: the scan file reader on any bytes. An input whose
// first byte is odd is taken as the payload of a well-formed file (header
// and a frame with a good checksum), so that the fuzzer reaches the
// records behind the checksum too.

#include "engine/CDirInfo.h"
#include "engine/CSavedScan.h"
#include "engine/CScanFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <zstd.h>

namespace {

std::string WellFormedFile(const uint8_t* pData, size_t nSize) {
    std::string strFile("TMSCAN\x01\x00", CScanFile::kHeaderBytes);
    std::string frame(ZSTD_compressBound(nSize), '\0');
    ZSTD_CCtx* pContext = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(pContext, ZSTD_c_checksumFlag, 1);
    const size_t n = ZSTD_compress2(pContext, frame.data(), frame.size(), pData, nSize);
    ZSTD_freeCCtx(pContext);
    frame.resize(ZSTD_isError(n) ? 0 : n);
    return strFile + frame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    std::string strFile;
    if (nSize > 0 && (pData[0] & 1) != 0) {
        strFile = WellFormedFile(pData + 1, nSize - 1);
    } else {
        strFile.assign(reinterpret_cast<const char*>(pData), nSize);
    }
    const int fd = ::memfd_create("scan", MFD_CLOEXEC);
    if (fd < 0 ||
        ::write(fd, strFile.data(), strFile.size()) != static_cast<ssize_t>(strFile.size()) ||
        ::lseek(fd, 0, SEEK_SET) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return 0;
    }
    CScanFileStatus status;
    const auto pScan = CScanFile::ReadFrom(fd, status);
    ::close(fd);
    if (pScan != nullptr) {
        // What a window does with an opened scan: the option changes and
        // the sorts walk the whole tree.
        pScan->SetInclMyself(!pScan->m_info.bInclMyself);
        pScan->SetExclDirEnt(!pScan->m_info.bExclDirEnt);
        pScan->Sort(SORT_NAME_ASC);
        pScan->m_pRoot->GetPath();
    }
    return 0;
}
