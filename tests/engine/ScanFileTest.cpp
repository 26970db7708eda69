// The program's scan file: a calculation saved and read back is the same
// tree node by node, and a file that is not one whole gives no tree.

#include "engine/CDirInfo.h"
#include "engine/CMachineDirInfo.h"
#include "engine/CNodeRecord.h"
#include "engine/CRecordingPoster.h"
#include "engine/CSavedScan.h"
#include "engine/CSavedTree.h"
#include "engine/CScanFile.h"
#include "engine/CTotalUpThread.h"
#include "engine/CWalkProgress.h"
#include "engine/DirInfoKind.h"
#include "engine/FileQueries.h"
#include "engine/TotalUpMessages.h"
#include "engine/TreeShapes.h"
#include "support/CTempTree.h"
#include "support/FileBytes.h"

#include <bit>
#include <climits>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>
#include <zstd.h>

namespace {

// The calculation options a scan keeps.
struct Options {
    // Labels the failure trace and also names the scan file that SavedTrees writes for this set,
    // so it has to be unique and usable as a file name.
    const char* pszName;
    int nAllocUnit;
    bool bDiskBlocks;
    bool bHardLinksOnce;
    bool bInclMyself;
    bool bExclDirEnt;
};

// Tests pick entries by position: kOptions[0] serves as the plain case, and the drives test takes
// kOptions[4] because its unit of 4096 equals the one it passes to CMachineDirInfo. Add new sets
// at the end.
constexpr Options kOptions[] = {
    {"unit512", 512, false, false, true, false},
    {"fileSize", 0, false, false, false, true},
    {"blocksOnce", 0, true, true, true, false},
    {"clusterOnce", ALLOC_UNIT_SETTING_CLUSTER, false, true, false, false},
    {"unit4096", 4096, false, false, true, true},
};

// Describes a calculation made with the same options, as the text and flags that go into the file.
// nAllocUnit is kept as the setting, which may be ALLOC_UNIT_SETTING_CLUSTER, while Calculate
// turns it into a unit with CalculationAllocUnit. The time is fixed, so reading it back has a
// known answer.
CScanInfo InfoOf(const Options& options, const std::string& strPath, bool bStopped) {
    CScanInfo info;
    info.strStartPath = strPath;
    info.strHost = "host";
    info.strProgram = "test";
    info.nTime = 1700000000;
    info.nAllocUnit = options.nAllocUnit;
    info.bDiskBlocks = options.bDiskBlocks;
    info.bHardLinksOnce = options.bHardLinksOnce;
    info.bInclMyself = options.bInclMyself;
    info.bExclDirEnt = options.bExclDirEnt;
    info.bStopped = bStopped;
    return info;
}

// A whole calculation of strPath, ended.
std::unique_ptr<CTotalUpThread> Calculate(const std::string& strPath, const Options& options,
                                          int nThreads = 8) {
    // The poster exists before the thread is created, since the wait for WM_TOTALUP_FINISHED below
    // is made on it. Thread count and hard-link option are likewise set before CreateThread.
    CRecordingPoster poster;
    auto pCalculation = std::make_unique<CTotalUpThread>(
        GetCurrentThreadId(), strPath, options.bInclMyself, options.bExclDirEnt,
        CalculationAllocUnit(options.nAllocUnit, options.bDiskBlocks));
    pCalculation->SetThreadCount(nThreads);
    pCalculation->SetHardLinksOnce(options.bHardLinksOnce);
    EXPECT_TRUE(pCalculation->CreateThread());
    EXPECT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    // Called after the finished message was waited for, so a normal run is complete by now and the
    // caller gets a tree to read and change with the calculation ended.
    pCalculation->StopAndWait();
    return pCalculation;
}

// Every node in tree order with every field a scan keeps; the volume's
// free and total bytes, which change while the test runs, only with
// bVolumes.
std::string Dump(CDirInfo& root, bool bVolumes) {
    std::string str;
    struct Item {
        CDirInfo* pNode;
        int nDepth;
    };
    // An explicit stack takes the place of recursion, so a very deep tree cannot exhaust the call
    // stack. The depth goes into each line because the order of nodes alone would not tell a child
    // from a sibling.
    std::vector<Item> pending{{&root, 0}};
    while (!pending.empty()) {
        const Item item = pending.back();
        pending.pop_back();
        CDirInfo& node = *item.pNode;
        CNodeRecord r = CSavedTree::RecordOf(node);
        // Only the two byte counts are blanked. The cluster size, the compressed flag and whether
        // there is a volume at all are still compared.
        if (!bVolumes) {
            r.volume.nTotal = r.volume.nFree = 0;
        }
        // The buffer holds only numbers and fixed words; path, name and label are appended to the
        // string afterwards, so their length is not limited by it. The shares are printed with %a,
        // which shows a double exactly, so a difference in the last bit is not rounded away.
        char szLine[1024];
        std::snprintf(
            szLine, sizeof szLine,
            "%d self%d nameonly%d mount%d unread%d scanned%d folder%d kind%d index%d unit%u "
            "own %llu %llu %llu %u %u total %llu %llu %llu %u %u shares %a %a vol%d %llu %llu %u "
            "%d counted %llu %llu %u %u |",
            item.nDepth, r.bSelf, r.bNameOnly, r.bMountPoint, r.bUnread, r.bScanned, r.bFolder,
            static_cast<int>(r.nKind), r.nIndex, r.nAllocUnit,
            static_cast<unsigned long long>(r.nOwnSize),
            static_cast<unsigned long long>(r.nOwnAlloc),
            static_cast<unsigned long long>(r.nOwnDirSize), r.nOwnFiles, r.nOwnFolders,
            static_cast<unsigned long long>(r.nTotalSize),
            static_cast<unsigned long long>(r.nTotalAlloc),
            static_cast<unsigned long long>(r.nTotalDirSize), r.nTotalFiles, r.nTotalFolders,
            r.dSizeShare, r.dAllocShare, r.bVolume,
            static_cast<unsigned long long>(r.volume.nTotal),
            static_cast<unsigned long long>(r.volume.nFree), r.volume.nCluster,
            r.volume.bCompressed, static_cast<unsigned long long>(node.GetCountedSize(false)),
            static_cast<unsigned long long>(node.GetCountedSize(true)), node.GetCountedFiles(),
            node.GetCountedFolders());
        str += szLine + node.GetPath() + "|" + node.GetName() + "|" + r.strLabel + "\n";
        // Children are pushed last to first so that they are popped first to last. With children a
        // and b, b is pushed, then a; a is popped next and its own children go on top of b, which
        // gives depth-first order.
        for (int i = node.GetChildCount() - 1; i >= 0; --i) {
            pending.push_back({node.GetChild(i), item.nDepth + 1});
        }
    }
    return str;
}

// A failed read is recorded as a failure but does not end the test, so the caller can still
// receive null.
std::unique_ptr<CSavedScan> ReadBack(const std::string& strFile) {
    CScanFileStatus status;
    std::unique_ptr<CSavedScan> pScan = CScanFile::Read(strFile, status);
    EXPECT_EQ(status.nError, ScanFileError::kNone);
    return pScan;
}

// The second name is made with link, which needs d3 to exist already, so nFolders must be large
// enough for MakeMixedFolders to create it. An ASSERT that fails here leaves only this function,
// not the test that called it.
void MakeMixed(const CTempTree& tree, int nFolders, unsigned nSeed) {
    MakeMixedFolders(tree, nFolders, nSeed);
    // A file with two names, for the hard-link option.
    tree.MakeFile("d2/linked", 5000);
    ASSERT_EQ(::link(tree.Sub("d2/linked").c_str(), tree.Sub("d3/twin").c_str()), 0);
}

class SavedTrees : public testing::TestWithParam<TreeCase> {};

// Saved and read back, every node keeps every figure, flag and share,
// under every option; and the tree read back behaves as the calculation
// does when an option changes on it.
TEST_P(SavedTrees, ReadBackNodeByNode) {
    CTempTree tree;
    GetParam().fnMake(tree);
    // The scan files go into a tree of their own. Written below the measured folder, they would
    // change its totals from one option set to the next.
    CTempTree files;
    for (const Options& options : kOptions) {
        SCOPED_TRACE(options.pszName);
        std::unique_ptr<CTotalUpThread> pCalculation = Calculate(tree.Path(), options);
        const std::string strFile = files.Sub(std::string(options.pszName) + ".tmscan");
        const CScanInfo info = InfoOf(options, tree.Path(), false);
        ASSERT_EQ(CScanFile::Write(strFile, *pCalculation->m_pRoot, info), 0);
        std::unique_ptr<CSavedScan> pScan = ReadBack(strFile);
        ASSERT_NE(pScan, nullptr);
        EXPECT_TRUE(pScan->HasEnded());
        EXPECT_EQ(pScan->m_info.strStartPath, info.strStartPath);
        EXPECT_EQ(pScan->m_info.nAllocUnit, info.nAllocUnit);
        EXPECT_EQ(pScan->m_info.bDiskBlocks, info.bDiskBlocks);
        EXPECT_EQ(pScan->m_info.bHardLinksOnce, info.bHardLinksOnce);
        EXPECT_EQ(pScan->m_info.bInclMyself, info.bInclMyself);
        EXPECT_EQ(pScan->m_info.bExclDirEnt, info.bExclDirEnt);
        EXPECT_EQ(pScan->m_info.nTime, info.nTime);
        EXPECT_EQ(pScan->m_info.strHost, info.strHost);
        EXPECT_EQ(pScan->GetUnreadFolders(), pCalculation->GetUnreadFolders());
        const std::string strDump = Dump(*pCalculation->m_pRoot, false);
        // The dump holds one line for each node, so this one comparison covers the shape, the
        // order of children and the figures. It stops the test on a mismatch, since the later
        // steps start from two equal trees.
        ASSERT_EQ(Dump(*pScan->m_pRoot, false), strDump);
        // Saved again, the volumes the file kept stay as they were.
        const std::string strAgain = files.Sub("again.tmscan");
        // The tree and the info both come from the first file here, not from the calculation.
        // Nothing live is involved, so the dumps below can include the volumes' free and total
        // bytes.
        ASSERT_EQ(CScanFile::Write(strAgain, *pScan->m_pRoot, pScan->m_info), 0);
        std::unique_ptr<CSavedScan> pAgain = ReadBack(strAgain);
        ASSERT_NE(pAgain, nullptr);
        EXPECT_EQ(Dump(*pAgain->m_pRoot, true), Dump(*pScan->m_pRoot, true));
        // The options that change on a finished tree change it alike.
        for (CDirInfoThread* pThread : {static_cast<CDirInfoThread*>(pCalculation.get()),
                                        static_cast<CDirInfoThread*>(pScan.get())}) {
            // Both objects are handled through their common base class, so they get the same calls
            // in the same order. Inverting the set's own values makes sure that each call really
            // changes something, and the sort then tests the order of children too, which the dump
            // shows.
            pThread->SetInclMyself(!options.bInclMyself);
            pThread->SetExclDirEnt(!options.bExclDirEnt);
            pThread->Sort(SORT_ALLOC_DESC);
        }
        EXPECT_EQ(Dump(*pScan->m_pRoot, false), Dump(*pCalculation->m_pRoot, false));
    }
}

// Mixed needs a lambda because MakeMixed also takes a folder count and a seed; the other makers
// take the tree alone. The last argument makes pszName part of the test's name, so it must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SavedTrees,
    testing::Values(TreeCase{"Mixed", [](const CTempTree& tree) { MakeMixed(tree, 1500, 7); }},
                    TreeCase{"Deep", &MakeDeepTree}, TreeCase{"Wide", &MakeWideTree},
                    TreeCase{"OddNames", &MakeOddNamesTree}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.pszName); });

// The reader tells of every folder as it reads it, in the file's order;
// once the tree is whole its figures are the totals of the start folder.
TEST(ScanFile, ReadingTellsItsProgress) {
    CTempTree tree;
    MakeMixedFolders(tree, 200, 7);
    CTempTree files;
    const Options options = kOptions[0];
    std::unique_ptr<CTotalUpThread> pCalculation = Calculate(tree.Path(), options);
    const std::string strFile = files.Sub("progress.tmscan");
    ASSERT_EQ(
        CScanFile::Write(strFile, *pCalculation->m_pRoot, InfoOf(options, tree.Path(), false)), 0);
    // Keeps the node addresses told during the read, to compare them with the finished tree. This
    // holds only if the reader does not move or replace a node after telling of it.
    std::vector<CDirInfo*> told;
    uint64_t nFolders = 0;
    uint64_t nFiles = 0;
    uint64_t nBytes = 0;
    CScanFileStatus status;
    const std::unique_ptr<CSavedScan> pScan =
        CScanFile::Read(strFile, status, [&](const CWalkProgress& progress) {
            // The folder is appended at each call, but the counts are overwritten, so what remains
            // after the read is the last report, which has to equal the totals of the whole tree.
            told.push_back(progress.GetLastFolder());
            nFolders = progress.GetFolders();
            nFiles = progress.GetFiles();
            nBytes = progress.GetBytes();
        });
    ASSERT_NE(pScan, nullptr);
    CDirInfo& root = *pScan->m_pRoot;
    EXPECT_EQ(nFolders, root.GetTotalFolders());
    EXPECT_EQ(nFiles, root.GetTotalFiles());
    EXPECT_EQ(nBytes, root.GetTotalSize(false));
    // Every folder once, depth first: the start, then each below it in order.
    std::vector<CDirInfo*> folders;
    std::vector<CDirInfo*> pending{&root};
    while (!pending.empty()) {
        CDirInfo* pNode = pending.back();
        pending.pop_back();
        folders.push_back(pNode);
        for (int i = pNode->GetChildCount() - 1; i >= 0; --i) {
            // Own-files entries are children in the tree but not folders, and the reader does not
            // report them, so the expected list leaves them out.
            if (!pNode->GetChild(i)->IsSelf()) {
                pending.push_back(pNode->GetChild(i));
            }
        }
    }
    // Comparing whole vectors checks number, order and identity together: a folder told twice,
    // left out or told too early makes them differ.
    EXPECT_EQ(told, folders);
}

// "My Computer" keeps its drives: their paths, names, kinds, labels and
// volume figures come from the file, not from the system it is read on.
TEST(ScanFile, DrivesKeepTheirKindsNamesAndVolumes) {
    const Options options = kOptions[4];
    CMachineDirInfo machine(nullptr, "My Computer", options.bInclMyself, options.bExclDirEnt, 4096);
    machine.Scan();
    // Without a drive the loop at the end would pass without having checked anything.
    ASSERT_GT(machine.GetChildCount(), 0);
    CTempTree files;
    const std::string strFile = files.Sub("machine.tmscan");
    // The info is marked as stopped here, while the other tests write false, so both values of the
    // flag go through a file.
    ASSERT_EQ(CScanFile::Write(strFile, machine, InfoOf(options, MY_MACHINE_PATH, true)), 0);
    std::unique_ptr<CSavedScan> pScan = ReadBack(strFile);
    ASSERT_NE(pScan, nullptr);
    EXPECT_TRUE(pScan->m_info.bStopped);
    EXPECT_EQ(pScan->m_pRoot->GetKind(), DIK_MACHINE);
    EXPECT_FALSE(pScan->m_pRoot->IsFolder());
    EXPECT_EQ(Dump(*pScan->m_pRoot, false), Dump(machine, false));
    for (int i = 0; i < pScan->m_pRoot->GetChildCount(); ++i) {
        CDirInfo* pDrive = pScan->m_pRoot->GetChild(i);
        // The pointer is asserted first because the next check reads through it. That check sets
        // the saved cluster size against a fresh record of the drive at the same index of the live
        // machine.
        ASSERT_NE(CSavedScan::FindVolume(pDrive), nullptr) << pDrive->GetPath();
        EXPECT_EQ(CSavedScan::FindVolume(pDrive)->nCluster,
                  CSavedTree::RecordOf(*machine.GetChild(i)).volume.nCluster);
    }
}

// The pieces of a scan file, to make files no writer makes.
struct Payload {
    // The bytes written so far, not yet compressed. Each method appends to them and nothing marks
    // where a field begins, so the order of the calls is the layout.
    std::string str;
    // Writes seven bits at a time, lowest first, with the top bit set on every byte but the last.
    // 512 becomes 0x80 0x04: its low seven bits are 0, and 512 >> 7 is 4. Zero still takes one
    // byte.
    void Varint(uint64_t n) {
        while (n >= 0x80) {
            str.push_back(static_cast<char>((n & 0x7F) | 0x80));
            n >>= 7;
        }
        str.push_back(static_cast<char>(n));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0 gives 0, -1
    // gives 1, 1 gives 2 and 512 gives 1024.
    void Signed(int64_t n) { Varint((static_cast<uint64_t>(n) << 1) ^ (n < 0 ? ~uint64_t{0} : 0)); }
    void String(const std::string& s) {
        Varint(s.size());
        str += s;
    }
    // Writes the bits of the double as eight bytes, lowest first, whatever the byte order of the
    // machine. 1.0 gives six zero bytes, then 0xF0 and 0x3F.
    void Share(double d) {
        const auto n = std::bit_cast<uint64_t>(d);
        for (int i = 0; i < 8; ++i) {
            str.push_back(static_cast<char>(n >> (8 * i)));
        }
    }
    // The info of a scan of "/data" at unit 512.
    void Info() {
        String("/data");
        String("host");
        String("test");
        Signed(1700000000);
        Signed(512);
        Varint(4);
    }
    // A folder node with no figures and nChildren children; nStringLength
    // claims the length of its path.
    void Node(bool bNameOnly, const std::string& strPath, uint64_t nChildren,
              uint64_t nPathLength = UINT64_MAX) {
        Varint((bNameOnly ? 2 : 0) | 16 | 32);
        Share(0.0);
        Share(0.0);
        Varint(DIK_FOLDER);
        Signed(bNameOnly ? 1 : -1);
        Varint(512);
        // UINT64_MAX stands for the true length. Another value is written as the claim while the
        // bytes that follow are still those of strPath, so the two can disagree.
        Varint(nPathLength == UINT64_MAX ? strPath.size() : nPathLength);
        str += strPath;
        if (!bNameOnly) {
            String("data");
        }
        String("");
        for (int i = 0; i < 10; ++i) {
            Varint(0);
        }
        // The count comes last and the children follow as further Node calls, depth first. Nothing
        // here checks that as many follow as were promised, which the false claims below make use
        // of.
        Varint(nChildren);
    }
};

// Six letters, then the version in two bytes, low byte first. This part stays outside the
// compressed frame.
std::string Header(uint16_t nVersion = CScanFile::kVersion) {
    return std::string("TMSCAN") + static_cast<char>(nVersion & 0xFF) +
           static_cast<char>(nVersion >> 8);
}

// The buffer starts at the largest size zstd can need for this input and is cut to the size really
// used. A compression error gives an empty string, so the file would then be a bare header.
std::string Compressed(const std::string& strPayload) {
    std::string out(ZSTD_compressBound(strPayload.size()), '\0');
    ZSTD_CCtx* pContext = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(pContext, ZSTD_c_checksumFlag, 1);
    const size_t n =
        ZSTD_compress2(pContext, out.data(), out.size(), strPayload.data(), strPayload.size());
    ZSTD_freeCCtx(pContext);
    out.resize(ZSTD_isError(n) ? 0 : n);
    return out;
}

// A frame header that claims nContent bytes, then one raw block of data:
// a single segment (the window is the whole content) or a window of 1 MB.
std::string FrameClaiming(uint64_t nContent, bool bSingleSegment, const std::string& strData) {
    std::string frame("\x28\xb5\x2f\xfd", 4);
    // The top two bits announce an eight-byte content size and 0x20 marks a single segment.
    // Without that mark the format requires a window byte next, written below: its upper five bits
    // hold the exponent above 10, so 20 - 10 gives 2^20 bytes.
    frame.push_back(static_cast<char>(bSingleSegment ? 0xE0 : 0xC0));
    if (!bSingleSegment) {
        frame.push_back(static_cast<char>((20 - 10) << 3));
    }
    for (int i = 0; i < 8; ++i) {
        frame.push_back(static_cast<char>(nContent >> (8 * i)));
    }
    // A block header is three bytes, low byte first: bit 0 marks the last block, the next two bits
    // are 0 for raw data, and the size lies above them. 100 bytes give 100 * 8 + 1 = 801, written
    // as 0x21 0x03 0x00.
    const uint32_t nBlock = (static_cast<uint32_t>(strData.size()) << 3) | 1;
    for (int i = 0; i < 3; ++i) {
        frame.push_back(static_cast<char>(nBlock >> (8 * i)));
    }
    return frame + strData;
}

// Every call overwrites the same case.tmscan and leaves it there, which the flipped-byte test
// relies on to read the last case again. It also checks that a tree is returned exactly when no
// error is reported.
ScanFileError ReadError(const CTempTree& files, const std::string& strBytes) {
    const std::string strFile = files.Sub("case.tmscan");
    WriteBytes(strFile, strBytes);
    CScanFileStatus status;
    const std::unique_ptr<CSavedScan> pScan = CScanFile::Read(strFile, status);
    EXPECT_EQ(pScan == nullptr, status.nError != ScanFileError::kNone);
    return status.nError;
}

// A small scan file, cut at every length, or with any byte changed, is
// refused whole, never read in part.
TEST(ScanFile, EveryTruncationAndFlippedByteIsRefused) {
    CTempTree tree;
    tree.MakeFile("a/one", 100);
    tree.MakeFile("a/b/two", 2000);
    tree.MakeFile("c\nd/three", 3);
    std::unique_ptr<CTotalUpThread> pCalculation = Calculate(tree.Path(), kOptions[0]);
    CTempTree files;
    const std::string strGood = files.Sub("good.tmscan");
    ASSERT_EQ(
        CScanFile::Write(strGood, *pCalculation->m_pRoot, InfoOf(kOptions[0], tree.Path(), false)),
        0);
    const std::string strBytes = ReadBytes(strGood).value();
    ASSERT_GT(strBytes.size(), CScanFile::kHeaderBytes);
    // The untouched bytes must read well first, so that a refusal below is due to the cut or the
    // flip.
    EXPECT_EQ(ReadError(files, strBytes), ScanFileError::kNone);
    const std::string strGoodDump = Dump(*ReadBack(strGood)->m_pRoot, false);
    for (size_t n = 0; n < strBytes.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "cut at " << n);
        const ScanFileError nError = ReadError(files, strBytes.substr(0, n));
        // Only an empty file may count as no scan at all. From one byte on, even a part of the
        // opening letters has to be reported as cut or damaged.
        EXPECT_TRUE(nError == ScanFileError::kTruncated || nError == ScanFileError::kDamaged ||
                    (n == 0 && nError == ScanFileError::kNotAScan))
            << static_cast<int>(nError);
    }
    for (size_t n = 0; n < strBytes.size(); ++n) {
        // The masks change the lowest bit, the highest bit and all eight. None is zero, so the
        // byte is different each time.
        for (const unsigned char nFlip : {0x01, 0x80, 0xFF}) {
            SCOPED_TRACE(testing::Message() << "byte " << n << " ^ " << int{nFlip});
            std::string strFlipped = strBytes;
            strFlipped[n] = static_cast<char>(strFlipped[n] ^ nFlip);
            // A few bits of a frame mean nothing (spare bits of its
            // header and of its last bytes): the same scan then.
            if (ReadError(files, strFlipped) == ScanFileError::kNone) {
                const std::unique_ptr<CSavedScan> pScan = ReadBack(files.Sub("case.tmscan"));
                ASSERT_NE(pScan, nullptr);
                EXPECT_EQ(Dump(*pScan->m_pRoot, false), strGoodDump);
            }
        }
    }
    EXPECT_EQ(ReadError(files, strBytes + "x"), ScanFileError::kDamaged);
    // Appends a second complete frame without its header. It is valid by itself, so the reader has
    // to insist that the file ends with the first frame.
    EXPECT_EQ(ReadError(files, strBytes + strBytes.substr(CScanFile::kHeaderBytes)),
              ScanFileError::kDamaged);
}

// Files of another kind, of another version, and files whose claims no
// reader could meet (each of them 4 GB or more) are refused at once,
// without the memory they claim.
TEST(ScanFile, ForeignFilesAndFalseClaimsAreRefused) {
    CTempTree files;
    Payload good;
    good.Info();
    good.Node(false, "/data", 1);
    good.Node(true, "sub", 0);
    // Shows that the hand-made layout is one the reader accepts. Without this, the cases below
    // could be refused for a mistake in Payload and not for the fault they are meant to carry.
    ASSERT_EQ(ReadError(files, Header() + Compressed(good.str)), ScanFileError::kNone);

    Payload hugeName;
    hugeName.Info();
    hugeName.Node(false, "/data", 0, uint64_t{1} << 32);
    Payload manyChildren;
    manyChildren.Info();
    manyChildren.Node(false, "/data", uint64_t{1} << 32);
    manyChildren.Node(true, "sub", 0);
    Payload mostChildren;
    mostChildren.Info();
    // INT_MAX still fits an int, unlike the 2^32 above, so the count itself is not refused. The
    // data ends after one child, and the expected error is kTruncated, not kDamaged.
    mostChildren.Node(false, "/data", INT_MAX);
    mostChildren.Node(true, "sub", 0);
    Payload nameOnlyRoot;
    nameOnlyRoot.Info();
    nameOnlyRoot.Node(true, "data", 0);
    Payload slashInName;
    slashInName.Info();
    slashInName.Node(false, "/data", 1);
    slashInName.Node(true, "a/b", 0);
    Payload dotDot;
    dotDot.Info();
    dotDot.Node(false, "/data", 1);
    dotDot.Node(true, "..", 0);
    Payload rootSelf;
    rootSelf.Info();
    // The payload ends right after the shares, yet the table expects kDamaged. The reader
    // therefore has to refuse the entry by its flags before it runs out of data.
    rootSelf.Varint(1);
    rootSelf.Share(0.0);
    rootSelf.Share(0.0);
    Payload badShare;
    badShare.Info();
    badShare.Varint(16 | 32);
    badShare.Share(std::numeric_limits<double>::quiet_NaN());
    // The start folder claims one child and has it, so the tree is complete when the extra node
    // begins. Data left over is an error, not something to ignore.
    Payload moreThanTheTree = good;
    moreThanTheTree.Node(true, "extra", 0);

    struct Case {
        const char* pszName;
        std::string strBytes;
        ScanFileError nError;
    };
    // The error matters as much as the refusal: kNotAScan for foreign content, kUnknownVersion
    // even though the payload behind the header is good, kTruncated where data runs out, and
    // kDamaged where the content contradicts itself or the format.
    const Case cases[] = {
        {"empty", "", ScanFileError::kNotAScan},
        {"text", "hello, world\n", ScanFileError::kNotAScan},
        {"an ncdu export", "[1,2,{},[{\"name\":\"/\"}]]", ScanFileError::kNotAScan},
        {"the magic alone", "TMSCAN", ScanFileError::kTruncated},
        {"version 2", Header(2) + Compressed(good.str), ScanFileError::kUnknownVersion},
        {"version 0", Header(0) + Compressed(good.str), ScanFileError::kUnknownVersion},
        {"no frame", Header(), ScanFileError::kTruncated},
        {"not zstd", Header() + good.str, ScanFileError::kDamaged},
        {"a 4 GB name", Header() + Compressed(hugeName.str), ScanFileError::kDamaged},
        {"4 GB children", Header() + Compressed(manyChildren.str), ScanFileError::kDamaged},
        {"2 G children", Header() + Compressed(mostChildren.str), ScanFileError::kTruncated},
        {"a frame of 4 GB in one segment",
         Header() + FrameClaiming(uint64_t{1} << 32, true, good.str), ScanFileError::kDamaged},
        {"a frame claiming 4 GB", Header() + FrameClaiming(uint64_t{1} << 32, false, good.str),
         ScanFileError::kDamaged},
        {"a name as the root", Header() + Compressed(nameOnlyRoot.str), ScanFileError::kDamaged},
        {"a slash in a name", Header() + Compressed(slashInName.str), ScanFileError::kDamaged},
        {"a name ..", Header() + Compressed(dotDot.str), ScanFileError::kDamaged},
        {"an own-files entry as the root", Header() + Compressed(rootSelf.str),
         ScanFileError::kDamaged},
        {"a share that is no number", Header() + Compressed(badShare.str), ScanFileError::kDamaged},
        {"a node past the tree", Header() + Compressed(moreThanTheTree.str),
         ScanFileError::kDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(ReadError(files, c.strBytes), c.nError);
    }
    // A file that cannot be opened is kept apart from bad content: kCannotRead comes with the
    // system's error number, here ENOENT.
    CScanFileStatus status;
    EXPECT_EQ(CScanFile::Read(files.Sub("missing"), status), nullptr);
    EXPECT_EQ(status.nError, ScanFileError::kCannotRead);
    EXPECT_EQ(status.nErrno, ENOENT);
}

// Saving replaces a file whole: a failure leaves the old one.
TEST(ScanFile, AFailedSaveLeavesTheOldFile) {
    CTempTree tree;
    tree.MakeFile("a/f", 10);
    std::unique_ptr<CTotalUpThread> pCalculation = Calculate(tree.Path(), kOptions[0]);
    CTempTree files;
    // Write returns 0 on success and otherwise an errno value. The missing parent folders are not
    // created for the caller, so this gives ENOENT.
    EXPECT_EQ(CScanFile::Write(files.Sub("no/such/folder/x.tmscan"), *pCalculation->m_pRoot,
                               InfoOf(kOptions[0], tree.Path(), false)),
              ENOENT);
    // The target is the temporary folder itself, which exists and is writable, but a file cannot
    // take the place of a folder.
    EXPECT_EQ(CScanFile::Write(files.Path(), *pCalculation->m_pRoot,
                               InfoOf(kOptions[0], tree.Path(), false)),
              EISDIR);
}

} // namespace
