/*
 * Writes a finished calculation to a file and reads it back: a plain header with magic and
 * version, then one zstd frame holding the scan's info and the tree, each node ahead of its
 * children. WriteInfo and ReadInfo, and WriteNode and ReadNode, must agree field by field, since
 * nothing in the payload names a field. While the payload is written, compression errors are kept
 * until Finish returns them as an errno; while it is read, errors are thrown as CReadFailure,
 * which ReadFrom turns into a status.
 */
#include "engine/CScanFile.h"

#include "engine/CDirInfo.h"
#include "engine/CNodeRecord.h"
#include "engine/CSavedScan.h"
#include "engine/CSavedTree.h"
#include "engine/CWalkProgress.h"
#include "platform/CBufferedWriter.h"
#include "platform/FileReplace.h"

#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <unistd.h>
#include <vector>
#include <zstd.h>
#include <zstd_errors.h>

namespace {

// The bits of a node's flags and of the info's options.
constexpr uint64_t kNodeSelf = 1;
constexpr uint64_t kNodeNameOnly = 2;
constexpr uint64_t kNodeMountPoint = 4;
constexpr uint64_t kNodeUnread = 8;
constexpr uint64_t kNodeScanned = 16;
constexpr uint64_t kNodeFolder = 32;
constexpr uint64_t kNodeVolume = 64;
// The sum of the seven node bits above. ReadNode refuses a larger value, so a new flag has to be
// added here too.
constexpr uint64_t kNodeKnownFlags = 127;
constexpr uint64_t kInfoDiskBlocks = 1;
constexpr uint64_t kInfoHardLinksOnce = 2;
constexpr uint64_t kInfoInclMyself = 4;
constexpr uint64_t kInfoExclDirEnt = 8;
constexpr uint64_t kInfoStopped = 16;
constexpr uint64_t kInfoClusterAssumed = 32;
// The sum of the six info bits, used by ReadInfo in the same way.
constexpr uint64_t kInfoKnownFlags = 63;

// Longer strings are no name, path or label any writer makes: refused
// before they are read, so that a false length costs no memory.
constexpr uint64_t kMaxStringBytes = 1 << 20;
// The decompressor's window: far above what the writer's level uses, and
// a bound on what a frame can make it allocate.
constexpr int kMaxWindowLog = 25;
constexpr int kCompressionLevel = 3;
// The writer compresses once this much has gathered, rather than for each small value.
constexpr size_t kPayloadChunk = 1 << 16;
// A share is at most 1, but for the rounding of the sum that made it.
constexpr double kMaxShare = 1.0 + 1e-9;

// The payload as it is made, compressed chunk by chunk into the file.
class CPayloadWriter {
public:
    explicit CPayloadWriter(CBufferedWriter& file) : m_file(file), m_pContext(ZSTD_createCCtx()) {
        if (m_pContext == nullptr) {
            throw std::bad_alloc();
        }
        ZSTD_CCtx_setParameter(m_pContext, ZSTD_c_compressionLevel, kCompressionLevel);
        ZSTD_CCtx_setParameter(m_pContext, ZSTD_c_checksumFlag, 1);
    }
    CPayloadWriter(const CPayloadWriter&) = delete;
    CPayloadWriter& operator=(const CPayloadWriter&) = delete;
    ~CPayloadWriter() { ZSTD_freeCCtx(m_pContext); }

    // Seven bits per byte, lowest first, with the top bit set on each byte but the last. 300
    // becomes 0xAC 0x02: its low seven bits are 44, plus 0x80, and 300 >> 7 is 2.
    void Varint(uint64_t n) {
        while (n >= 0x80) {
            m_chunk.push_back(static_cast<char>((n & 0x7F) | 0x80));
            n >>= 7;
        }
        m_chunk.push_back(static_cast<char>(n));
        Spill();
    }
    // Moves the sign to the lowest bit, so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. Written plainly, -1 would take ten bytes.
    void Signed(int64_t n) {
        Varint((static_cast<uint64_t>(n) << 1) ^ static_cast<uint64_t>(n >> 63));
    }
    // The length goes first and no terminator follows, so the bytes may hold anything. A long
    // string can take the chunk well past its usual size before it is compressed.
    void String(std::string_view str) {
        Varint(str.size());
        m_chunk.append(str);
        Spill();
    }
    // Stores the exact bits, lowest byte first whatever the machine's byte order, so that a share
    // comes back unchanged.
    void Double(double d) {
        uint64_t nBits = std::bit_cast<uint64_t>(d);
        for (int i = 0; i < 8; ++i) {
            m_chunk.push_back(static_cast<char>(nBits & 0xFF));
            nBits >>= 8;
        }
        Spill();
    }
    // Compresses the rest and ends the frame; 0 or the errno of the failure.
    int Finish() {
        // Needed even when the chunk is empty, since it writes the frame's end and checksum. A
        // compression error takes precedence over the file's own result.
        Compress(ZSTD_e_end);
        return m_nError != 0 ? m_nError : m_file.Finish();
    }

private:
    void Spill() {
        if (m_chunk.size() >= kPayloadChunk) {
            Compress(ZSTD_e_continue);
        }
    }
    void Compress(ZSTD_EndDirective mode) {
        ZSTD_inBuffer in = {m_chunk.data(), m_chunk.size(), 0};
        std::string out(ZSTD_CStreamOutSize(), '\0');
        // One call may fill the output before it is done, so it repeats: until the input is used
        // up while the frame goes on, or until zstd reports nothing left to flush when it ends.
        for (;;) {
            ZSTD_outBuffer output = {out.data(), out.size(), 0};
            const size_t nLeft = ZSTD_compressStream2(m_pContext, &output, &in, mode);
            if (ZSTD_isError(nLeft)) {
                // The error is only noted, and the chunk is dropped below; the caller learns of it
                // from Finish.
                m_nError = ZSTD_getErrorCode(nLeft) == ZSTD_error_memory_allocation ? ENOMEM : EIO;
                break;
            }
            m_file.Write(std::string_view(out.data(), output.pos));
            if (mode == ZSTD_e_end ? nLeft == 0 : in.pos == in.size) {
                break;
            }
        }
        // Spent input must go, or the next call would compress it again.
        m_chunk.clear();
    }

    CBufferedWriter& m_file;
    ZSTD_CCtx* m_pContext;
    std::string m_chunk;
    int m_nError = 0;
};

// Thrown inside the reader when the file cannot be what it claims.
struct CReadFailure {
    ScanFileError nError;
};

// The payload as it is read: decompressed piece by piece from the file.
class CPayloadReader {
public:
    explicit CPayloadReader(int fd)
        : m_fd(fd), m_pContext(ZSTD_createDCtx()), m_in(ZSTD_DStreamInSize()),
          m_out(ZSTD_DStreamOutSize()) {
        if (m_pContext == nullptr) {
            throw std::bad_alloc();
        }
        // A frame that asks for a larger window makes the decompressor report an error, which Step
        // turns into a failure.
        ZSTD_DCtx_setParameter(m_pContext, ZSTD_d_windowLogMax, kMaxWindowLog);
    }
    CPayloadReader(const CPayloadReader&) = delete;
    CPayloadReader& operator=(const CPayloadReader&) = delete;
    ~CPayloadReader() { ZSTD_freeDCtx(m_pContext); }

    uint8_t Byte() {
        if (m_nOutPos == m_nOutSize) {
            Refill();
        }
        // Counts decompressed payload bytes, so the offset in a status is no position in the file.
        ++m_nOffset;
        return static_cast<uint8_t>(m_out[m_nOutPos++]);
    }
    uint64_t Varint() {
        uint64_t n = 0;
        for (int nShift = 0;; nShift += 7) {
            const uint8_t b = Byte();
            // Nine bytes carry 63 bits, so the tenth, at shift 63, has room for one: a larger
            // value would lose bits in the shift. The largest number is nine bytes of 0xFF and
            // then 0x01.
            if (nShift == 63 && (b & 0x7E) != 0) {
                Fail(ScanFileError::kDamaged);
            }
            n |= static_cast<uint64_t>(b & 0x7F) << nShift;
            if ((b & 0x80) == 0) {
                return n;
            }
            // A tenth byte that announces an eleventh is refused, which also ends the loop.
            if (nShift == 63) {
                Fail(ScanFileError::kDamaged);
            }
        }
    }
    // With a limit, the caller can cast the result to a narrower type without losing bits.
    uint64_t Varint(uint64_t nMax) {
        const uint64_t n = Varint();
        if (n > nMax) {
            Fail(ScanFileError::kDamaged);
        }
        return n;
    }
    int64_t Signed(int64_t nMin, int64_t nMax) {
        const uint64_t n = Varint();
        // Undoes the writer's Signed: for an odd n the right side is all ones and flips the bits,
        // so 1 gives -1 and 3 gives -2; for an even n it is 0, so 2 gives 1.
        const auto nValue = static_cast<int64_t>((n >> 1) ^ (~(n & 1) + 1));
        if (nValue < nMin || nValue > nMax) {
            Fail(ScanFileError::kDamaged);
        }
        return nValue;
    }
    std::string String() {
        // The limit is checked before the reserve below, which therefore asks for 1 MiB at most.
        const uint64_t nLength = Varint(kMaxStringBytes);
        std::string str;
        str.reserve(nLength);
        for (uint64_t i = 0; i < nLength; ++i) {
            str.push_back(static_cast<char>(Byte()));
        }
        return str;
    }
    double Share() {
        uint64_t nBits = 0;
        for (int i = 0; i < 8; ++i) {
            nBits |= static_cast<uint64_t>(Byte()) << (8 * i);
        }
        const double d = std::bit_cast<double>(nBits);
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // refused too.
        if (!(d >= 0.0 && d <= kMaxShare)) {
            Fail(ScanFileError::kDamaged);
        }
        return d;
    }
    // The payload must end here, with the frame, and the file with it.
    void ExpectEnd() {
        // Output not yet consumed means that there is more payload than the tree accounted for.
        if (m_nOutPos != m_nOutSize || !AtFrameEnd()) {
            Fail(ScanFileError::kDamaged);
        }
    }
    [[noreturn]] void Fail(ScanFileError nError) { throw CReadFailure{nError}; }
    uint64_t Offset() const { return m_nOffset; }

private:
    // Decompresses until there is output; the frame's end or the file's
    // before it means the payload was cut short.
    void Refill() {
        m_nOutPos = m_nOutSize = 0;
        // A step can take in input without giving output, for instance while it reads the frame's
        // header, so one step may not be enough.
        while (m_nOutSize == 0) {
            if (m_bFrameEnded) {
                Fail(ScanFileError::kTruncated);
            }
            if (m_nInPos == m_nInSize && !ReadInput()) {
                Fail(ScanFileError::kTruncated);
            }
            Step();
        }
    }
    void Step() {
        ZSTD_inBuffer in = {m_in.data(), m_nInSize, m_nInPos};
        ZSTD_outBuffer out = {m_out.data(), m_out.size(), 0};
        const size_t nResult = ZSTD_decompressStream(m_pContext, &out, &in);
        if (ZSTD_isError(nResult)) {
            Fail(ZSTD_getErrorCode(nResult) == ZSTD_error_memory_allocation
                     ? ScanFileError::kOutOfMemory
                     : ScanFileError::kDamaged);
        }
        // Input that the step left over stays in m_in for the next one.
        m_nInPos = in.pos;
        m_nOutSize = out.pos;
        // zstd returns 0 once a frame is fully decoded and flushed; other results that are no
        // error mean that it expects more.
        m_bFrameEnded = nResult == 0;
    }
    // Whether the frame ends with no more payload, and nothing follows it.
    bool AtFrameEnd() {
        // The last payload byte can be out before the frame's checksum has been read, so the steps
        // go on until zstd has seen the whole frame.
        while (!m_bFrameEnded) {
            if (m_nInPos == m_nInSize && !ReadInput()) {
                Fail(ScanFileError::kTruncated);
            }
            Step();
            if (m_nOutSize != 0) {
                return false;
            }
        }
        // Asks for input just to find the end of the file: a single byte after the frame makes
        // this false.
        return m_nInPos == m_nInSize && !ReadInput();
    }
    // False at the end of the file.
    bool ReadInput() {
        for (;;) {
            // Overwrites m_in from its start, so it may be called only when the input there is
            // used up, as each caller checks first.
            const ssize_t n = ::read(m_fd, m_in.data(), m_in.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                // Kept before the throw, as the failure carries no errno; ReadFrom takes it from
                // here.
                m_nErrno = errno;
                Fail(ScanFileError::kCannotRead);
            }
            m_nInPos = 0;
            m_nInSize = static_cast<size_t>(n);
            return n > 0;
        }
    }

public:
    int m_nErrno = 0;

private:
    int m_fd;
    ZSTD_DCtx* m_pContext;
    std::vector<char> m_in;
    std::vector<char> m_out;
    size_t m_nInPos = 0;
    size_t m_nInSize = 0;
    size_t m_nOutPos = 0;
    size_t m_nOutSize = 0;
    bool m_bFrameEnded = false;
    uint64_t m_nOffset = 0;
};

// The order of these calls is the file's format: ReadInfo reads the same fields in the same order.
void WriteInfo(CPayloadWriter& out, const CScanInfo& info) {
    out.String(info.strStartPath);
    out.String(info.strHost);
    out.String(info.strProgram);
    out.Signed(info.nTime);
    out.Signed(info.nAllocUnit);
    out.Varint(
        (info.bDiskBlocks ? kInfoDiskBlocks : 0) | (info.bHardLinksOnce ? kInfoHardLinksOnce : 0) |
        (info.bInclMyself ? kInfoInclMyself : 0) | (info.bExclDirEnt ? kInfoExclDirEnt : 0) |
        (info.bStopped ? kInfoStopped : 0) | (info.bClusterAssumed ? kInfoClusterAssumed : 0));
}

void WriteNode(CPayloadWriter& out, const CNodeRecord& record, int nChildren) {
    // An own-files entry has only its flag: the rest is its folder's.
    out.Varint(record.bSelf
                   ? kNodeSelf
                   : (record.bNameOnly ? kNodeNameOnly : 0) |
                         (record.bMountPoint ? kNodeMountPoint : 0) |
                         (record.bUnread ? kNodeUnread : 0) | (record.bScanned ? kNodeScanned : 0) |
                         (record.bFolder ? kNodeFolder : 0) | (record.bVolume ? kNodeVolume : 0));
    // The shares come before the early return because an own-files entry has them as well.
    out.Double(record.dSizeShare);
    out.Double(record.dAllocShare);
    if (record.bSelf) {
        return;
    }
    out.Varint(record.nKind);
    out.Signed(record.nIndex);
    out.Varint(record.nAllocUnit);
    out.String(record.strPath);
    // A name-only node has its name in strPath already; its flag tells the reader that no second
    // string follows.
    if (!record.bNameOnly) {
        out.String(record.strName);
    }
    out.String(record.strLabel);
    for (const uint64_t n :
         {record.nOwnSize, record.nOwnAlloc, record.nOwnDirSize, uint64_t{record.nOwnFiles},
          uint64_t{record.nOwnFolders}, record.nTotalSize, record.nTotalAlloc, record.nTotalDirSize,
          uint64_t{record.nTotalFiles}, uint64_t{record.nTotalFolders}}) {
        out.Varint(n);
    }
    // The kNodeVolume flag tells the reader whether these four values are there.
    if (record.bVolume) {
        out.Varint(record.volume.nTotal);
        out.Varint(record.volume.nFree);
        out.Varint(record.volume.nCluster);
        out.Varint(record.volume.bCompressed ? 1 : 0);
    }
    // The child count stands last, right before the children's own records, and is how the reader
    // knows where a folder ends.
    out.Varint(static_cast<uint64_t>(nChildren));
}

// Walks the tree depth first on a stack of its own. The tree must not change meanwhile: a folder's
// child count is written before its children are visited.
int WritePayload(CBufferedWriter& file, CDirInfo& root, const CScanInfo& info) {
    CPayloadWriter out(file);
    WriteInfo(out, info);
    struct Frame {
        CDirInfo* pNode;
        int i;
    };
    std::vector<Frame> stack;
    auto write = [&](CDirInfo* pNode) {
        const int nChildren = pNode->GetChildCount();
        WriteNode(out, CSavedTree::RecordOf(*pNode), nChildren);
        if (nChildren > 0) {
            stack.push_back({pNode, 0});
        }
    };
    write(&root);
    while (!stack.empty()) {
        Frame& top = stack.back();
        // The index moves on before write, whose push_back may move the frames and invalidate top.
        // One step past the last child gives null, which ends the folder.
        CDirInfo* pChild = top.pNode->GetChild(top.i++);
        if (pChild == nullptr) {
            stack.pop_back();
            continue;
        }
        write(pChild);
    }
    return out.Finish();
}

bool HasNul(std::string_view str) {
    return str.find('\0') != std::string_view::npos;
}

// Accepts a single path component. The length 2 is given explicitly because the view would
// otherwise stop at the NUL it is to search for.
bool IsGoodName(std::string_view strName) {
    return !strName.empty() && strName != "." && strName != ".." &&
           strName.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

CScanInfo ReadInfo(CPayloadReader& in) {
    CScanInfo info;
    info.strStartPath = in.String();
    info.strHost = in.String();
    info.strProgram = in.String();
    info.nTime =
        in.Signed(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    // The upper limit keeps the value within int, and the lower one admits the cluster setting.
    info.nAllocUnit = static_cast<int>(in.Signed(ALLOC_UNIT_SETTING_CLUSTER, INT_MAX));
    // A bit outside the known ones is treated as damage, not skipped.
    const uint64_t nFlags = in.Varint(kInfoKnownFlags);
    info.bDiskBlocks = (nFlags & kInfoDiskBlocks) != 0;
    info.bHardLinksOnce = (nFlags & kInfoHardLinksOnce) != 0;
    info.bInclMyself = (nFlags & kInfoInclMyself) != 0;
    info.bExclDirEnt = (nFlags & kInfoExclDirEnt) != 0;
    info.bStopped = (nFlags & kInfoStopped) != 0;
    info.bClusterAssumed = (nFlags & kInfoClusterAssumed) != 0;
    if (info.strStartPath.empty() || HasNul(info.strStartPath)) {
        in.Fail(ScanFileError::kDamaged);
    }
    return info;
}

// The record of the next node, whose parent is pParent (null: the root),
// checked to be one a calculation makes; nChildren gets its child count.
CNodeRecord ReadNode(CPayloadReader& in, const CDirInfo* pParent, uint64_t& nChildren) {
    CNodeRecord record;
    const uint64_t nFlags = in.Varint(kNodeKnownFlags);
    record.bSelf = (nFlags & kNodeSelf) != 0;
    record.bNameOnly = (nFlags & kNodeNameOnly) != 0;
    record.bMountPoint = (nFlags & kNodeMountPoint) != 0;
    record.bUnread = (nFlags & kNodeUnread) != 0;
    record.bScanned = (nFlags & kNodeScanned) != 0;
    record.bFolder = (nFlags & kNodeFolder) != 0;
    record.bVolume = (nFlags & kNodeVolume) != 0;
    record.dSizeShare = in.Share();
    record.dAllocShare = in.Share();
    // Set before the early return, so that ReadTree does not descend into an own-files entry.
    nChildren = 0;
    if (record.bSelf) {
        // An own-files entry stands below its folder, and has only its flag.
        if (pParent == nullptr || nFlags != kNodeSelf) {
            in.Fail(ScanFileError::kDamaged);
        }
        return record;
    }
    // Relies on DIK_UNKNOWN being the highest kind: a kind numbered above it would be written but
    // refused here.
    record.nKind = static_cast<DirInfoKind>(in.Varint(DIK_UNKNOWN));
    record.nIndex = static_cast<int>(in.Signed(INT_MIN, INT_MAX));
    record.nAllocUnit = static_cast<uint32_t>(in.Varint(UINT32_MAX));
    record.strPath = in.String();
    if (!record.bNameOnly) {
        record.strName = in.String();
    }
    record.strLabel = in.String();
    record.nOwnSize = in.Varint();
    record.nOwnAlloc = in.Varint();
    record.nOwnDirSize = in.Varint();
    record.nOwnFiles = static_cast<uint32_t>(in.Varint(UINT32_MAX));
    record.nOwnFolders = static_cast<uint32_t>(in.Varint(UINT32_MAX));
    record.nTotalSize = in.Varint();
    record.nTotalAlloc = in.Varint();
    record.nTotalDirSize = in.Varint();
    record.nTotalFiles = static_cast<uint32_t>(in.Varint(UINT32_MAX));
    record.nTotalFolders = static_cast<uint32_t>(in.Varint(UINT32_MAX));
    if (record.bVolume) {
        record.volume.nTotal = in.Varint();
        record.volume.nFree = in.Varint();
        record.volume.nCluster = static_cast<uint32_t>(in.Varint(UINT32_MAX));
        record.volume.bCompressed = in.Varint(1) != 0;
    }
    // Read without a limit and checked below against INT_MAX, as child counts and indices are int
    // in the tree.
    nChildren = in.Varint();
    // A name stands below a folder and is one a listing gives; a root has
    // a whole path. Totals hold at least the own figures, so that no
    // counted figure wraps.
    const bool bGoodPath = record.bNameOnly ? pParent != nullptr && IsGoodName(record.strPath)
                                            : !record.strPath.empty() && !HasNul(record.strPath) &&
                                                  !HasNul(record.strName);
    const bool bTotalsHold =
        record.nTotalSize >= record.nOwnSize && record.nTotalAlloc >= record.nOwnAlloc &&
        record.nTotalDirSize >= record.nOwnDirSize && record.nTotalFiles >= record.nOwnFiles &&
        record.nTotalFolders >= record.nOwnFolders;
    if (!bGoodPath || !bTotalsHold || nChildren > static_cast<uint64_t>(INT_MAX)) {
        in.Fail(ScanFileError::kDamaged);
    }
    return record;
}

// The counterpart of WritePayload: each frame holds how many children of its folder are still to
// come. For a root with children A and B, where A has one child, the records arrive as root, A,
// A's child, B, and A's frame is popped before B is read.
void ReadTree(CPayloadReader& in, CSavedScan& scan, const ScanReadProgress& fnProgress) {
    const CScanInfo& info = scan.m_info;
    CWalkProgress progress;
    auto tell = [&](CDirInfo* pNode, const CNodeRecord& record) {
        // Own-files entries are left out, as their files are already counted in the folder's
        // record.
        if (fnProgress && !record.bSelf) {
            progress.AddFolder(pNode, pNode == scan.m_pRoot, record.nOwnFiles, record.nOwnSize);
            fnProgress(progress);
        }
    };
    struct Frame {
        CDirInfo* pNode;
        uint64_t nLeft;
    };
    std::vector<Frame> stack;
    uint64_t nChildren = 0;
    const CNodeRecord root = ReadNode(in, nullptr, nChildren);
    // The root is handed to the scan at once, and each later node is linked below it, so that a
    // failure further on leaves the partly read tree to the scan's destructor.
    scan.m_pRoot = scan.m_pCurrent =
        CSavedTree::Append(&scan, nullptr, root, info.bInclMyself, info.bExclDirEnt);
    if (root.bUnread) {
        scan.AddUnreadFolder();
    }
    tell(scan.m_pRoot, root);
    stack.push_back({scan.m_pRoot, nChildren});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.nLeft == 0) {
            stack.pop_back();
            continue;
        }
        // Counted down, and the parent copied, before the push below can move the frames. A count
        // that is too high runs into the payload's end and fails there as truncated.
        --top.nLeft;
        CDirInfo* pParent = top.pNode;
        const CNodeRecord record = ReadNode(in, pParent, nChildren);
        CDirInfo* pNode =
            CSavedTree::Append(&scan, pParent, record, info.bInclMyself, info.bExclDirEnt);
        if (record.bUnread) {
            scan.AddUnreadFolder();
        }
        tell(pNode, record);
        if (nChildren > 0) {
            stack.push_back({pNode, nChildren});
        }
    }
    // Every announced child has been read by now, so anything left over is damage.
    in.ExpectEnd();
}

} // namespace

int CScanFile::Write(const std::string& strFile, CDirInfo& root, const CScanInfo& info) {
    // An allocation can fail while records are made or compressed; the caller gets it as an errno,
    // like the other failures.
    try {
        return SaveFileWithWriter(strFile, [&](int fd) {
            CBufferedWriter file(fd);
            char header[kHeaderBytes];
            std::memcpy(header, kMagic.data(), kMagic.size());
            // Low byte first: a version of 258 would be stored as 2, 1.
            header[6] = static_cast<char>(kVersion & 0xFF);
            header[7] = static_cast<char>(kVersion >> 8);
            // The header stays outside the compressed frame, so that ReadFrom can judge it before
            // it sets up a decompressor.
            file.Write(std::string_view(header, sizeof header));
            return WritePayload(file, root, info);
        });
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

// Looks at the magic alone, so a file of another version passes here and is refused by ReadFrom. A
// head shorter than the magic gives false.
bool CScanFile::IsScanFile(std::string_view head) {
    return head.starts_with(kMagic);
}

std::unique_ptr<CSavedScan> CScanFile::Read(const std::string& strFile, CScanFileStatus& status,
                                            const ScanReadProgress& fnProgress) {
    const int fd = ::open(strFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        status = {ScanFileError::kCannotRead, errno, 0};
        return nullptr;
    }
    std::unique_ptr<CSavedScan> pScan = ReadFrom(fd, status, fnProgress);
    ::close(fd);
    return pScan;
}

// Reads from the descriptor's current position and leaves it open: closing it is up to the caller,
// as Read does. A null result comes with the reason in status.
std::unique_ptr<CSavedScan> CScanFile::ReadFrom(int fd, CScanFileStatus& status,
                                                const ScanReadProgress& fnProgress) {
    status = {};
    unsigned char header[kHeaderBytes];
    size_t nHeader = 0;
    // One read may give fewer bytes than asked for, so it goes on until the header is full or the
    // file ends.
    while (nHeader < sizeof header) {
        const ssize_t n = ::read(fd, header + nHeader, sizeof header - nHeader);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            status = {ScanFileError::kCannotRead, errno, 0};
            return nullptr;
        }
        if (n == 0) {
            break;
        }
        nHeader += static_cast<size_t>(n);
    }
    const std::string_view head(reinterpret_cast<const char*>(header), nHeader);
    if (!head.starts_with(kMagic)) {
        // A file that breaks off inside the magic counts as a truncated scan; an empty one gives
        // no hint of being a scan at all.
        status.nError = kMagic.starts_with(head) && !head.empty() ? ScanFileError::kTruncated
                                                                  : ScanFileError::kNotAScan;
        return nullptr;
    }
    if (nHeader < sizeof header) {
        status.nError = ScanFileError::kTruncated;
        return nullptr;
    }
    // The bytes are unsigned char, so one of 0x80 or above does not turn negative when widened.
    if ((header[6] | (header[7] << 8)) != kVersion) {
        status.nError = ScanFileError::kUnknownVersion;
        return nullptr;
    }
    std::unique_ptr<CSavedScan> pScan;
    // Declared outside the try so that the handlers can still ask it for the errno and the offset;
    // it is null if the reader itself could not be made.
    std::unique_ptr<CPayloadReader> pIn;
    try {
        pIn = std::make_unique<CPayloadReader>(fd);
        pScan = std::make_unique<CSavedScan>();
        pScan->m_info = ReadInfo(*pIn);
        ReadTree(*pIn, *pScan, fnProgress);
        return pScan;
    } catch (const CReadFailure& failure) {
        // The errno is 0 unless a read of the file failed.
        status = {failure.nError, pIn->m_nErrno, pIn->Offset()};
    } catch (const std::bad_alloc&) {
        status = {ScanFileError::kOutOfMemory, 0, pIn != nullptr ? pIn->Offset() : 0};
    }
    return nullptr;
}

std::string CScanFile::HostName() {
    // Zeroed and passed with one byte less than its size, so that a terminator remains even if the
    // name is cut off.
    char szHost[HOST_NAME_MAX + 1] = {};
    if (::gethostname(szHost, sizeof szHost - 1) != 0) {
        return std::string();
    }
    return szHost;
}
