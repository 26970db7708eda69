/*
 * Turns a JSON export into a folder tree while the text streams past. ReadFrom settles options and
 * unit, then rapidjson hands its tokens to the handler, whose state says which tokens may come
 * next. One info object at a time gathers in m_info; its end makes a folder or adds a file to the
 * innermost folder on the m_folders stack. m_nSkipDepth steps over nested values of no interest,
 * nSkipped over the contents of excluded folders. Files with several names may wait in m_linked
 * until TotalUp runs over the whole tree, so the handler must outlive the parse.
 */
#include "engine/CNcduReader.h"

#include "engine/CDirInfo.h"
#include "engine/CHardLinkSet.h"
#include "engine/CLinkedFile.h"
#include "engine/CListedTotals.h"
#include "engine/CNodeRecord.h"
#include "engine/CSavedScan.h"
#include "engine/CSavedTree.h"
#include "engine/CWalkProgress.h"
#include "engine/DirEntry.h"
#include "engine/FileQueries.h"

#include <cerrno>
#include <new>
#include <optional>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kReadBuffer = 1 << 16;
// The versions of the format ncdu documents: major 1, minor up to 10000.
constexpr unsigned kMajorVersion = 1;
constexpr unsigned kMaxMinorVersion = 10000;

// One info object, as far as it was read.
struct CInfoBlock {
    std::string strName;
    bool bName = false;
    // A field the export leaves out keeps its default here, so a missing size counts as 0 and a
    // missing link count as a single name.
    uint64_t nSize = 0;
    uint64_t nDiskSize = 0;
    // Optional because 0 could be a real device number: an absent one is taken from the enclosing
    // folder instead, or is 0 at the root.
    std::optional<uint64_t> nDevice;
    uint64_t nInode = 0;
    uint64_t nLinks = 1;
    bool bHardLink = false;
    bool bReadError = false;
    bool bExcluded = false;
};

// The SAX handler: builds the tree while the export streams past.
class CExportHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CExportHandler> {
public:
    CExportHandler(CSavedScan& scan, uint32_t nUnit, const ScanReadProgress& fnProgress)
        : m_scan(scan), m_nUnit(nUnit), m_fnProgress(fnProgress) {
        // Left null when every name is to count: AddEntry then defers nothing and adds all files
        // at once.
        if (scan.m_info.bHardLinksOnce) {
            m_pLinks = std::make_unique<CHardLinkSet>();
        }
    }

    // Where the parse stands, for the reason of a failure.
    bool PastVersion() const { return m_state > State::kMajor; }
    bool IsDone() const { return m_state == State::kDone; }
    ScanFileError GetRefusal() const { return m_nRefusal; }

    // The deferred files with several names, counted in the calculation's
    // order once the tree is whole.
    void CountLinkedFiles(CDirInfo& folder) {
        auto it = m_linked.find(&folder);
        if (it == m_linked.end()) {
            return;
        }
        for (const CLinkedFile& file : it->second) {
            // Add is true for the first name met. With inode 7 of one device in folders A and B,
            // and A visited first, A gets the size and B nothing.
            if (m_pLinks->Add(file.nDevice, file.nInode)) {
                CSavedTree::AddFile(folder, file.nSize, file.nAlloc);
            }
        }
        // The list is not needed again, so its memory goes as soon as the folder is counted.
        m_linked.erase(it);
    }

    bool Null() { return Scalar(Value::kOther, 0); }
    bool Bool(bool b) { return Scalar(Value::kBool, b ? 1 : 0); }
    // rapidjson reports negative whole numbers through Int and Int64, and fractions or numbers
    // beyond 64 bits through Double. As kOther they are refused wherever an unsigned number is
    // due.
    bool Int(int) { return Scalar(Value::kOther, 0); }
    bool Int64(int64_t) { return Scalar(Value::kOther, 0); }
    bool Uint(unsigned n) { return Scalar(Value::kUnsigned, n); }
    bool Uint64(uint64_t n) { return Scalar(Value::kUnsigned, n); }
    bool Double(double) { return Scalar(Value::kOther, 0); }
    bool String(const char* psz, rapidjson::SizeType nLength, bool) {
        // The length is passed on, so a NUL written as an escape stays in the name, where the name
        // checks can find it.
        m_strValue.assign(psz, nLength);
        return Scalar(Value::kString, 0);
    }
    bool Key(const char* psz, rapidjson::SizeType nLength, bool) {
        // Keys inside a skipped value must not replace the key of the object being read.
        if (m_nSkipDepth > 0) {
            return true;
        }
        m_strKey.assign(psz, nLength);
        return true;
    }
    bool StartObject() {
        if (m_nSkipDepth > 0) {
            ++m_nSkipDepth;
            return true;
        }
        // An object can be the metadata, a folder's own info or a file; inside the metadata or an
        // info it is a nested value and is skipped whole.
        switch (m_state) {
        case State::kMetadata:
            m_state = State::kInMetadata;
            return true;
        case State::kInMetadata:
            ++m_nSkipDepth;
            return true;
        case State::kDirInfo:
        case State::kInDir:
            if (m_state == State::kInDir && m_folders.back().nSkipped > 0) {
                ++m_nSkipDepth;
                return true;
            }
            m_info = CInfoBlock();
            // Must be noted before the state changes, as kInInfo no longer tells a folder's info
            // from a file's. EndObject chooses by it.
            m_bDirInfo = m_state == State::kDirInfo;
            m_state = State::kInInfo;
            return true;
        case State::kInInfo:
            ++m_nSkipDepth;
            return true;
        default:
            return Refuse();
        }
    }
    bool EndObject(rapidjson::SizeType) {
        if (m_nSkipDepth > 0) {
            --m_nSkipDepth;
            return true;
        }
        if (m_state == State::kInMetadata) {
            m_state = State::kRootFolder;
            return true;
        }
        // An info object without a name cannot be placed in the tree, so it ends the parse.
        if (m_state != State::kInInfo || !m_info.bName) {
            return Refuse();
        }
        // Both kinds of info leave the parser inside a folder: the one just begun, or the one that
        // holds the file.
        m_state = State::kInDir;
        return m_bDirInfo ? BeginFolder() : AddEntry();
    }
    bool StartArray() {
        if (m_nSkipDepth > 0) {
            ++m_nSkipDepth;
            return true;
        }
        switch (m_state) {
        case State::kTop:
            m_state = State::kMajor;
            return true;
        case State::kInMetadata:
        case State::kInInfo:
            ++m_nSkipDepth;
            return true;
        case State::kRootFolder:
        case State::kInDir:
            // Arrays in an excluded folder are only counted, never pushed, so that EndArray can
            // tell their ends from the end of the folder itself.
            if (m_state == State::kInDir && m_folders.back().nSkipped > 0) {
                ++m_folders.back().nSkipped;
                return true;
            }
            m_state = State::kDirInfo;
            return true;
        default:
            return Refuse();
        }
    }
    bool EndArray(rapidjson::SizeType) {
        if (m_nSkipDepth > 0) {
            --m_nSkipDepth;
            return true;
        }
        // The root folder is closed, so this bracket ends the outer array. Any other token in this
        // state is refused, a second root included.
        if (m_state == State::kAfterRoot) {
            m_state = State::kDone;
            return true;
        }
        // An array that ends before its folder info was read, such as an empty one, arrives here
        // in another state and is refused.
        if (m_state != State::kInDir) {
            return Refuse();
        }
        CFolder& folder = m_folders.back();
        // Two nested arrays in an excluded folder raise nSkipped from 1 to 3; their ends bring it
        // back to 1, and the next end closes the folder.
        if (folder.nSkipped > 1) {
            --folder.nSkipped;
            return true;
        }
        // Runs before the pop, since it works on the top of the stack and knows the root by a
        // stack size of 1.
        EndFolder();
        m_folders.pop_back();
        if (m_folders.empty()) {
            m_state = State::kAfterRoot;
        }
        return true;
    }

private:
    // Declared in the order an export passes through them: PastVersion and Refuse compare states
    // by rank, so a new one must go in its proper place.
    enum class State {
        kTop,
        kMajor,
        kMinor,
        kMetadata,
        kInMetadata,
        kRootFolder,
        kDirInfo,
        kInInfo,
        kInDir,
        kAfterRoot,
        kDone,
    };
    enum class Value { kUnsigned, kBool, kString, kOther };

    struct CFolder {
        // Not owned: the node belongs to the tree being built.
        CDirInfo* pNode;
        uint64_t nDevice;
        uint64_t nDiskSize;
        uint32_t nEntries = 0;
        int nNextIndex = 1;
        // The files listed in the folder and their bytes, for the progress.
        uint32_t nFiles = 0;
        uint64_t nBytes = 0;
        // Above 0: an excluded folder, whose contents count for nothing
        // (the nesting depth of the arrays inside it, plus one).
        int nSkipped = 0;
    };

    // Ends the parse: before the version, the file is no export at all.
    bool Refuse(ScanFileError nError = ScanFileError::kDamaged) {
        // An explicit reason such as kUnknownVersion is kept even this early; only the default one
        // is turned into kNotAScan.
        m_nRefusal = m_state <= State::kMajor && nError == ScanFileError::kDamaged
                         ? ScanFileError::kNotAScan
                         : nError;
        // False makes rapidjson stop with a termination error, and lets callers write a check as
        // "condition || Refuse()".
        return false;
    }

    bool Scalar(Value nType, uint64_t n) {
        if (m_nSkipDepth > 0) {
            return true;
        }
        switch (m_state) {
        case State::kMajor:
            if (nType != Value::kUnsigned) {
                return Refuse(ScanFileError::kNotAScan);
            }
            if (n != kMajorVersion) {
                return Refuse(ScanFileError::kUnknownVersion);
            }
            m_state = State::kMinor;
            return true;
        case State::kMinor:
            if (nType != Value::kUnsigned || n > kMaxMinorVersion) {
                return Refuse();
            }
            m_state = State::kMetadata;
            return true;
        case State::kInMetadata:
            if (nType == Value::kString && (m_strKey == "progname" || m_strKey == "progver")) {
                std::string& strProgram = m_scan.m_info.strProgram;
                // Joined with a blank in the order the file gives them: "abc" and then "2" become
                // "abc 2".
                strProgram += strProgram.empty() ? m_strValue : " " + m_strValue;
            }
            return true;
        case State::kInInfo:
            return InfoField(nType, n);
        case State::kInDir:
            // A folder holds only files and folders; in an excluded one
            // anything goes, as nothing of it counts.
            return m_folders.back().nSkipped > 0 || Refuse();
        default:
            return Refuse();
        }
    }

    bool InfoField(Value nType, uint64_t n) {
        // The field is set before the type is checked, which does no harm: a wrong type ends the
        // parse and the info is never used.
        auto number = [&](uint64_t& nField) {
            nField = n;
            return nType == Value::kUnsigned || Refuse();
        };
        auto flag = [&](bool& bField) {
            bField = n != 0;
            return nType == Value::kBool || Refuse();
        };
        if (m_strKey == "name") {
            m_info.strName = m_strValue;
            m_info.bName = true;
            return nType == Value::kString || Refuse();
        }
        if (m_strKey == "asize") {
            return number(m_info.nSize);
        }
        if (m_strKey == "dsize") {
            return number(m_info.nDiskSize);
        }
        if (m_strKey == "dev") {
            m_info.nDevice = n;
            return nType == Value::kUnsigned || Refuse();
        }
        if (m_strKey == "ino") {
            return number(m_info.nInode);
        }
        if (m_strKey == "nlink") {
            return number(m_info.nLinks);
        }
        if (m_strKey == "hlnkc") {
            return flag(m_info.bHardLink);
        }
        if (m_strKey == "read_error") {
            return flag(m_info.bReadError);
        }
        if (m_strKey == "excluded") {
            // ncdu names why ("pattern", "othfs", "kernfs", "frmlnk").
            m_info.bExcluded = true;
            return nType == Value::kString || Refuse();
        }
        // Unknown fields pass whatever their type; those holding an object or array were already
        // skipped by depth.
        return true;
    }

    // A name a listing gives: not empty, no "/" or NUL, not "." or "..".
    static bool IsGoodName(std::string_view strName) {
        // The set of two characters needs its explicit length, as a plain literal would end at the
        // NUL and leave only "/".
        return !strName.empty() && strName != "." && strName != ".." &&
               strName.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
    }

    // The folder node of m_info under the open folder (none: the root).
    CDirInfo* MakeFolder() {
        CNodeRecord record;
        record.bScanned = true;
        record.nAllocUnit = m_nUnit;
        record.strPath = m_info.strName;
        // The export tells nothing of the disk's size or free space, so the root's volume carries
        // the failed mark for both.
        if (m_folders.empty()) {
            record.strName = m_info.strName;
            record.bVolume = true;
            record.volume.nTotal = record.volume.nFree = DISK_BYTES_FAILED;
            record.volume.nCluster = m_scan.m_info.bClusterAssumed ? kAssumedClusterSize : 0;
            CDirInfo* pRoot = CSavedTree::Append(
                &m_scan, nullptr, record, m_scan.m_info.bInclMyself, m_scan.m_info.bExclDirEnt);
            m_scan.m_pRoot = m_scan.m_pCurrent = pRoot;
            return pRoot;
        }
        CFolder& parent = m_folders.back();
        // Below the root, strPath holds just the name, not a whole path.
        record.bNameOnly = true;
        record.bMountPoint = m_info.bExcluded;
        record.nIndex = parent.nNextIndex++;
        CDirInfo* pNode = CSavedTree::Append(&m_scan, parent.pNode, record,
                                             m_scan.m_info.bInclMyself, m_scan.m_info.bExclDirEnt);
        // The parent counts the sub-folder and the directory entries of its name, even when the
        // folder is excluded.
        CSavedTree::CountSubFolder(*parent.pNode);
        parent.nEntries =
            CListedTotals::Sum(parent.nEntries, GetListedDirEntryCount(m_info.strName));
        return pNode;
    }

    bool BeginFolder() {
        // The root's name is a path and may contain "/", so only an empty one or one with a NUL is
        // refused. All others must be plain names.
        if (m_folders.empty()
                ? m_info.strName.empty() || m_info.strName.find('\0') != std::string::npos
                : !IsGoodName(m_info.strName)) {
            return Refuse();
        }
        const uint64_t nDevice =
            m_info.nDevice.value_or(m_folders.empty() ? 0 : m_folders.back().nDevice);
        // Needs the stack as it was: its top is the parent, and an empty stack means the root. The
        // new folder is pushed afterwards.
        CDirInfo* pNode = MakeFolder();
        if (m_info.bReadError) {
            pNode->MarkUnread();
        }
        CFolder folder{pNode, nDevice, m_info.nDiskSize};
        folder.nSkipped = m_info.bExcluded ? 1 : 0;
        m_folders.push_back(folder);
        return true;
    }

    bool AddEntry() {
        if (!IsGoodName(m_info.strName)) {
            return Refuse();
        }
        CFolder& folder = m_folders.back();
        // Has to return before the sum below, because MakeFolder adds the name's directory entries
        // itself and they would count twice.
        if (m_info.bExcluded) {
            // Never entered: a folder of another mount, with zero figures.
            MakeFolder();
            return true;
        }
        // Saturates instead of wrapping: 4294967290 entries and 10 more give 4294967295, not 4.
        folder.nEntries =
            CListedTotals::Sum(folder.nEntries, GetListedDirEntryCount(m_info.strName));
        if (m_info.bReadError && !folder.pNode->IsUnread()) {
            folder.pNode->MarkUnread();
        }
        // Under the blocks unit the export's dsize is taken as it stands; otherwise the size is
        // rounded up, so 5000 bytes at a unit of 4096 take 8192.
        const uint64_t nAlloc = m_nUnit == ALLOC_UNIT_BLOCKS
                                    ? m_info.nDiskSize
                                    : CDirInfo::AllocatedSize(m_info.nSize, m_nUnit);
        // The progress counts each name here, even one whose size is later left out because the
        // file was counted elsewhere.
        ++folder.nFiles;
        folder.nBytes += m_info.nSize;
        // Deferred because the export's order need not be the calculation's, and that order
        // decides which folder gets the file.
        if (m_pLinks != nullptr && (m_info.nLinks > 1 || m_info.bHardLink)) {
            m_linked[folder.pNode].push_back(
                {m_info.nDevice.value_or(folder.nDevice), m_info.nInode, m_info.nSize, nAlloc});
        } else {
            CSavedTree::AddFile(*folder.pNode, m_info.nSize, nAlloc);
        }
        return true;
    }

    void EndFolder() {
        CFolder& folder = m_folders.back();
        // Leaves before the progress and the folder's own size, so an excluded folder keeps its
        // zero figures.
        if (folder.nSkipped > 0) {
            return;
        }
        if (m_fnProgress) {
            m_progress.AddFolder(folder.pNode, m_folders.size() == 1, folder.nFiles, folder.nBytes);
            m_fnProgress(m_progress);
        }
        // The folder's own size is its dsize under blocks, nothing when plain file sizes are
        // counted, and otherwise the space of its directory entries.
        if (m_nUnit == ALLOC_UNIT_BLOCKS) {
            CSavedTree::SetOwnDirSize(*folder.pNode, folder.nDiskSize);
        } else if (m_nUnit != ALLOC_UNIT_FILE_SIZE) {
            // The listing's "." and ".." take their entries too.
            uint32_t nEntries = CListedTotals::Sum(folder.nEntries, GetListedDirEntryCount("."));
            nEntries = CListedTotals::Sum(nEntries, GetListedDirEntryCount(".."));
            CSavedTree::SetOwnDirSize(*folder.pNode, folder.pNode->GetDirEntrySpace(nEntries));
        }
    }

    CSavedScan& m_scan;
    uint32_t m_nUnit;
    // A reference, like m_scan: both must live as long as the handler.
    const ScanReadProgress& m_fnProgress;
    CWalkProgress m_progress;
    State m_state = State::kTop;
    ScanFileError m_nRefusal = ScanFileError::kDamaged;
    std::string m_strKey;
    std::string m_strValue;
    CInfoBlock m_info;
    bool m_bDirInfo = false;
    int m_nSkipDepth = 0;
    std::vector<CFolder> m_folders;
    std::unique_ptr<CHardLinkSet> m_pLinks;
    std::unordered_map<const CDirInfo*, std::vector<CLinkedFile>> m_linked;
};

} // namespace

bool CNcduReader::LooksLikeExport(std::string_view head) {
    // An empty or blank head gives npos, which must be tested before it is used as an index.
    const size_t n = head.find_first_not_of(" \t\r\n");
    return n != std::string_view::npos && head[n] == '[';
}

std::unique_ptr<CSavedScan> CNcduReader::Read(const std::string& strFile, const CScanInfo& options,
                                              CScanFileStatus& status,
                                              const ScanReadProgress& fnProgress) {
    std::FILE* pFile = std::fopen(strFile.c_str(), "rbe");
    if (pFile == nullptr) {
        // errno is taken right after the failed open, before another call can change it.
        status = {ScanFileError::kCannotRead, errno, 0};
        return nullptr;
    }
    struct stat st;
    const uint64_t nSize =
        ::fstat(::fileno(pFile), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    std::unique_ptr<CSavedScan> pScan = ReadFrom(pFile, nSize, options, status, fnProgress);
    std::fclose(pFile);
    return pScan;
}

std::unique_ptr<CSavedScan> CNcduReader::ReadFrom(std::FILE* pFile, uint64_t nFileSize,
                                                  const CScanInfo& options, CScanFileStatus& status,
                                                  const ScanReadProgress& fnProgress) {
    status = {};
    try {
        auto pScan = std::make_unique<CSavedScan>();
        CScanInfo& info = pScan->m_info;
        // Copied before the handler is made, whose constructor reads bHardLinksOnce. The program's
        // name is cleared since the metadata appends to it.
        info = options;
        info.bStopped = false;
        info.strProgram.clear();
        uint32_t nUnit = options.CalculationUnit();
        if (nUnit == ALLOC_UNIT_CLUSTER) {
            nUnit = kAssumedClusterSize;
            // Set before the parse, because the root's cluster size is filled in from it when the
            // first folder is made.
            info.bClusterAssumed = true;
        }
        CExportHandler handler(*pScan, nUnit, fnProgress);
        std::vector<char> buffer(kReadBuffer);
        rapidjson::FileReadStream stream(pFile, buffer.data(), buffer.size());
        rapidjson::Reader reader;
        // The iterative parser keeps its nesting on the heap, so a very deep tree cannot exhaust
        // the call stack.
        reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        // Tested first: to the parser a failed read looks like the end of the file, and would pass
        // for a truncated export.
        if (std::ferror(pFile) != 0) {
            status = {ScanFileError::kCannotRead, EIO, 0};
            return nullptr;
        }
        if (reader.HasParseError() || !handler.IsDone()) {
            const uint64_t nOffset = reader.GetErrorOffset();
            status.nOffset = nOffset;
            // The handler stopped the parse itself and knows why; the other branches deal with
            // errors in the JSON text.
            if (reader.GetParseErrorCode() == rapidjson::kParseErrorTermination) {
                status.nError = handler.GetRefusal();
            } else if (!handler.PastVersion()) {
                status.nError = ScanFileError::kNotAScan;
            } else {
                // In a file of 1000 bytes, an error at offset 1000 means it was cut short, one at
                // 400 that it is damaged.
                status.nError =
                    nOffset >= nFileSize ? ScanFileError::kTruncated : ScanFileError::kDamaged;
            }
            return nullptr;
        }
        // Waits for the whole tree, since the linked files must be added folder by folder in the
        // calculation's order while the totals are formed.
        CSavedTree::TotalUp(*pScan->m_pRoot, [&](CDirInfo& folder) {
            if (info.bHardLinksOnce) {
                handler.CountLinkedFiles(folder);
            }
        });
        return pScan;
    } catch (const std::bad_alloc&) {
        // The partly built tree has been freed by the time this runs, as pScan went out of scope
        // with the exception.
        status = {ScanFileError::kOutOfMemory, 0, 0};
        return nullptr;
    }
}
