// ncdu's JSON export: read, it gives the figures of a calculation of the
// same tree; written while a calculation lists, ncdu reads it back.

#include "engine/CDirInfo.h"
#include "engine/CNcduReader.h"
#include "engine/CNcduWriter.h"
#include "engine/CRecordingPoster.h"
#include "engine/CSavedScan.h"
#include "engine/CTotalUpThread.h"
#include "engine/CWalkProgress.h"
#include "engine/DirInfoKind.h"
#include "engine/TotalUpMessages.h"
#include "platform/CBufferedWriter.h"
#include "support/CTempTree.h"
#include "support/FileBytes.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    int nAllocUnit;
    bool bDiskBlocks;
    bool bHardLinksOnce;
    bool bInclMyself;
    bool bExclDirEnt;
};

CScanInfo InfoOf(const Options& options) {
    CScanInfo info;
    info.nAllocUnit = options.nAllocUnit;
    info.bDiskBlocks = options.bDiskBlocks;
    info.bHardLinksOnce = options.bHardLinksOnce;
    info.bInclMyself = options.bInclMyself;
    info.bExclDirEnt = options.bExclDirEnt;
    return info;
}

std::unique_ptr<CTotalUpThread> Calculate(const std::string& strPath, const Options& options,
                                          IListingObserver* pObserver = nullptr) {
    CRecordingPoster poster;
    auto pCalculation = std::make_unique<CTotalUpThread>(
        GetCurrentThreadId(), strPath, options.bInclMyself, options.bExclDirEnt,
        CalculationAllocUnit(options.nAllocUnit, options.bDiskBlocks));
    pCalculation->SetThreadCount(pObserver != nullptr ? 1 : 8);
    pCalculation->SetHardLinksOnce(options.bHardLinksOnce);
    pCalculation->SetListingObserver(pObserver);
    EXPECT_TRUE(pCalculation->CreateThread());
    EXPECT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->StopAndWait();
    pCalculation->SetListingObserver(nullptr);
    return pCalculation;
}

// Every node below the root in name order, with every figure; the root's
// figures without its path, which differs where a checked-in export was
// made.
std::string Dump(CDirInfoThread& calculation) {
    calculation.Sort(SORT_NAME_ASC);
    std::string str;
    struct Item {
        CDirInfo* pNode;
        int nDepth;
    };
    std::vector<Item> pending{{calculation.m_pRoot, 0}};
    while (!pending.empty()) {
        const Item item = pending.back();
        pending.pop_back();
        CDirInfo& node = *item.pNode;
        char szLine[512];
        std::snprintf(
            szLine, sizeof szLine,
            "%d %llu %llu %llu %u %u counted %llu %llu %u %u shares %.9f %.9f kind %d "
            "self %d mount %d unread %d | ",
            item.nDepth, static_cast<unsigned long long>(node.GetTotalSize(false)),
            static_cast<unsigned long long>(node.GetTotalSize(true)),
            static_cast<unsigned long long>(node.GetTotalDirSize()), node.GetTotalFiles(),
            node.GetTotalFolders(), static_cast<unsigned long long>(node.GetCountedSize(false)),
            static_cast<unsigned long long>(node.GetCountedSize(true)), node.GetCountedFiles(),
            node.GetCountedFolders(), node.GetShare(false), node.GetShare(true),
            static_cast<int>(node.GetKind()), node.IsSelf(), node.IsMountPoint(), node.IsUnread());
        str += szLine + (item.nDepth == 0 ? std::string() : node.GetName()) + "\n";
        for (int i = node.GetChildCount() - 1; i >= 0; --i) {
            pending.push_back({node.GetChild(i), item.nDepth + 1});
        }
    }
    return str;
}

// The tree of the checked-in export (data/ncdu-1.18-export.json), which
// ncdu 1.18 wrote of it: files about every unit's edges, a file with two
// names in one folder and one in a folder and its sub-folder, a symbolic
// link, an empty folder, and names with bytes JSON escapes or that are no
// UTF-8.
void MakeExportTree(const CTempTree& tree) {
    const uint64_t sizes[] = {0, 1, 511, 512, 513, 4095, 4096, 4097, 100000, 1048577};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        tree.MakeFile("sizes/f" + std::to_string(i), sizes[i]);
        tree.MakeFile("sizes/deeper/g" + std::to_string(i), sizes[i] / 3);
    }
    tree.MakeDir("empty");
    tree.MakeFile("links/one", 7000);
    tree.MakeFile("links/inner/two", 9000);
    EXPECT_EQ(::link(tree.Sub("links/one").c_str(), tree.Sub("links/one-again").c_str()), 0);
    EXPECT_EQ(::link(tree.Sub("links/one").c_str(), tree.Sub("links/inner/one-below").c_str()), 0);
    EXPECT_EQ(::link(tree.Sub("links/inner/two").c_str(), tree.Sub("links/two-above").c_str()), 0);
    tree.MakeLink("links/symlink", "one");
    const std::string longName(250, 'n');
    for (const std::string& strName :
         {std::string("tab\there"), std::string("line\nbreak"), std::string("back\\slash"),
          std::string("\xff\xfe invalid"), std::string("\"quoted\""), std::string("ctl\x01\x7f"),
          std::string(" space "), longName, std::string("Größe_日本語")}) {
        tree.MakeFile("names/" + strName + "/" + strName, strName.size() * 100);
    }
}

bool HaveNcdu() {
    return std::system("command -v ncdu >/dev/null 2>&1") == 0;
}

std::string Quote(const std::string& str) {
    std::string strOut = "'";
    for (const char ch : str) {
        strOut += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    }
    return strOut + "'";
}

std::unique_ptr<CSavedScan> ReadExport(const std::string& strFile, const Options& options) {
    CScanFileStatus status;
    std::unique_ptr<CSavedScan> pScan = CNcduReader::Read(strFile, InfoOf(options), status);
    EXPECT_EQ(status.nError, ScanFileError::kNone) << "at " << status.nOffset;
    return pScan;
}

// ncdu's own export of a tree (made now where ncdu is installed, else the
// one it made of the same tree) opens with exactly the figures of a
// calculation of that tree, at each unit and option.
TEST(NcduExport, NcdusOwnExportGivesTheCalculationsFigures) {
    CTempTree tree;
    MakeExportTree(tree);
    CTempTree files;
    std::string strExport = std::string(TORMAVEN_TEST_DATA) + "/ncdu-1.18-export.json";
    const bool bLive = HaveNcdu();
    if (bLive) {
        strExport = files.Sub("ncdu.json");
        ASSERT_EQ(
            std::system(("ncdu -0 -x -o " + Quote(strExport) + " " + Quote(tree.Path())).c_str()),
            0);
    } else {
        std::puts("ncdu is not installed: the checked-in export is read");
    }
    std::vector<Options> cases;
    for (const int nUnit : {1, 512, 4096}) {
        for (const bool bOnce : {false, true}) {
            cases.push_back({nUnit, false, bOnce, true, false});
            cases.push_back({nUnit, false, bOnce, false, true});
        }
    }
    if (bLive) {
        // The blocks are the file system's own: only an export of this
        // tree has them.
        cases.push_back({0, true, true, true, false});
        cases.push_back({0, true, false, false, false});
    }
    for (const Options& options : cases) {
        SCOPED_TRACE(testing::Message()
                     << "unit " << options.nAllocUnit << " blocks " << options.bDiskBlocks
                     << " once " << options.bHardLinksOnce << " own files " << options.bInclMyself
                     << " no entry space " << options.bExclDirEnt);
        std::unique_ptr<CSavedScan> pScan = ReadExport(strExport, options);
        ASSERT_NE(pScan, nullptr);
        std::unique_ptr<CTotalUpThread> pCalculation = Calculate(tree.Path(), options);
        EXPECT_EQ(Dump(*pScan), Dump(*pCalculation));
        EXPECT_FALSE(pScan->m_info.bClusterAssumed);
        EXPECT_EQ(pScan->m_info.strProgram, "ncdu 1.18");
    }
    // The cluster unit, which no export tells, is taken as 4,096, and the
    // info says so.
    std::unique_ptr<CSavedScan> pCluster =
        ReadExport(strExport, {ALLOC_UNIT_SETTING_CLUSTER, false, false, true, false});
    ASSERT_NE(pCluster, nullptr);
    EXPECT_TRUE(pCluster->m_info.bClusterAssumed);
    EXPECT_EQ(pCluster->m_pRoot->GetAllocUnit(), kAssumedClusterSize);
    EXPECT_EQ(Dump(*pCluster), Dump(*Calculate(tree.Path(), {4096, false, false, true, false})));
}

std::unique_ptr<CSavedScan> ReadText(const std::string& strJson, CScanFileStatus& status,
                                     const Options& options = {512, false, false, false, true}) {
    CTempTree files;
    const std::string strFile = files.Sub("export.json");
    WriteBytes(strFile, strJson);
    return CNcduReader::Read(strFile, InfoOf(options), status);
}

std::unique_ptr<CSavedScan> ReadText(const std::string& strJson) {
    CScanFileStatus status;
    std::unique_ptr<CSavedScan> pScan = ReadText(strJson, status);
    EXPECT_EQ(status.nError, ScanFileError::kNone) << "at " << status.nOffset;
    return pScan;
}

CDirInfo* Named(CDirInfo& folder, const std::string& strName) {
    for (int i = 0; i < folder.GetChildCount(); ++i) {
        if (folder.GetChild(i)->GetName() == strName) {
            return folder.GetChild(i);
        }
    }
    return nullptr;
}

// Excluded entries and folders on other file systems are mount points with
// zero figures, whatever the file gives inside them; read errors make
// unread folders; fields the reader does not know are skipped, however
// deep; names keep their bytes.
TEST(NcduExport, ExclusionsReadErrorsUnknownFieldsAndNames) {
    std::unique_ptr<CSavedScan> pScan =
        ReadText("[1,2,{\"progname\":\"gdu\",\"progver\":\"5\",\"x\":{\"y\":[1,2,{}]}},\n"
                 "[{\"name\":\"/r\",\"asize\":4096,\"mtime\":1,\"extra\":{\"a\":[1,{\"b\":[]}]}},\n"
                 " [{\"name\":\"other\",\"dev\":44,\"excluded\":\"othfs\"},{\"name\":\"hidden\","
                 "\"asize\":99999},[{\"name\":\"deep\"},{\"name\":\"x\",\"asize\":5}]],\n"
                 " {\"name\":\"pattern\",\"excluded\":\"pattern\"},\n"
                 " [{\"name\":\"refused\",\"read_error\":true}],\n"
                 " [{\"name\":\"half\"},{\"name\":\"ok\",\"asize\":10},{\"name\":\"bad\","
                 "\"read_error\":true}],\n"
                 " [{\"name\":\"n\xff\\u0001\\\"\\\\\\t\"},{\"name\":\"f\",\"asize\":1,\"uid\":0,"
                 "\"notreg\":true}]\n"
                 "]]");
    ASSERT_NE(pScan, nullptr);
    CDirInfo& root = *pScan->m_pRoot;
    EXPECT_EQ(root.GetPath(), "/r");
    EXPECT_EQ(pScan->m_info.strProgram, "gdu 5");
    EXPECT_EQ(root.GetTotalFolders(), 5u);
    EXPECT_EQ(root.GetTotalFiles(), 3u);
    EXPECT_EQ(root.GetTotalSize(false), 11u);
    for (const char* pszName : {"other", "pattern"}) {
        CDirInfo* pMount = Named(root, pszName);
        ASSERT_NE(pMount, nullptr) << pszName;
        EXPECT_TRUE(pMount->IsMountPoint());
        EXPECT_EQ(pMount->GetTotalSize(false), 0u);
        EXPECT_EQ(pMount->GetTotalFolders(), 0u);
        EXPECT_EQ(pMount->GetChildCount(), 0);
    }
    EXPECT_TRUE(Named(root, "refused")->IsUnread());
    EXPECT_TRUE(Named(root, "half")->IsUnread());
    EXPECT_EQ(Named(root, "half")->GetTotalFiles(), 2u);
    EXPECT_FALSE(root.IsUnread());
    EXPECT_EQ(pScan->GetUnreadFolders(), 2u);
    ASSERT_NE(Named(root, std::string("n\xff\x01\"\\\t")), nullptr);
}

// A folder's entry space counts its names, "." and ".." as a listing
// gives them: a short name takes one entry, 14 characters three, "." and
// ".." two each.
TEST(NcduExport, EntrySpaceComesFromTheNames) {
    CScanFileStatus status;
    const std::unique_ptr<CSavedScan> pScan =
        ReadText("[1,0,{},[{\"name\":\"/r\"},{\"name\":\"ABCDEFGH.TXT\"},"
                 "{\"name\":\"fourteen-chars\"}]]",
                 status, {32, false, false, true, false});
    ASSERT_NE(pScan, nullptr);
    // 1 + 3 + 2 + 2 entries of 32 bytes.
    EXPECT_EQ(pScan->m_pRoot->GetTotalDirSize(), 8u * 32u);
}

// A file that is no export, of another version, cut short anywhere or
// damaged gives no tree; nesting deeper than any stack is read.
TEST(NcduExport, ForeignDamagedAndTruncatedExportsAreRefused) {
    const std::string strGood =
        "[1,2,{\"progname\":\"ncdu\"},[{\"name\":\"/r\",\"asize\":1},{\"name\":\"f\",\"asize\":"
        "12345},[{\"name\":\"d\"},{\"name\":\"g\",\"asize\":7}]]]";
    ASSERT_NE(ReadText(strGood), nullptr);
    for (size_t n = 0; n < strGood.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "cut at " << n);
        CScanFileStatus status;
        EXPECT_EQ(ReadText(strGood.substr(0, n), status), nullptr);
        EXPECT_TRUE(status.nError == ScanFileError::kTruncated ||
                    status.nError == ScanFileError::kNotAScan)
            << static_cast<int>(status.nError);
    }
    struct Case {
        const char* pszName;
        std::string strJson;
        ScanFileError nError;
    };
    const Case cases[] = {
        {"text", "hello", ScanFileError::kNotAScan},
        {"another array", "[\"a\",1]", ScanFileError::kNotAScan},
        {"major version 2", "[2,0,{},[{\"name\":\"/r\"}]]", ScanFileError::kUnknownVersion},
        {"a folder without its info", "[1,0,{},[]]", ScanFileError::kDamaged},
        {"an info without a name", "[1,0,{},[{\"asize\":1}]]", ScanFileError::kDamaged},
        {"a folder that is an object", "[1,0,{},{\"name\":\"/r\"}]", ScanFileError::kDamaged},
        {"a number among the files", "[1,0,{},[{\"name\":\"/r\"},5]]", ScanFileError::kDamaged},
        {"a negative size", "[1,0,{},[{\"name\":\"/r\"},{\"name\":\"f\",\"asize\":-1}]]",
         ScanFileError::kDamaged},
        {"a fractional size", "[1,0,{},[{\"name\":\"/r\"},{\"name\":\"f\",\"asize\":1.5}]]",
         ScanFileError::kDamaged},
        {"a slash in a name", "[1,0,{},[{\"name\":\"/r\"},[{\"name\":\"a/b\"}]]]",
         ScanFileError::kDamaged},
        {"a NUL in a name", "[1,0,{},[{\"name\":\"/r\"},{\"name\":\"a\\u0000b\"}]]",
         ScanFileError::kDamaged},
        {"a name ..", "[1,0,{},[{\"name\":\"/r\"},[{\"name\":\"..\"}]]]", ScanFileError::kDamaged},
        {"a second tree", "[1,0,{},[{\"name\":\"/r\"}],[{\"name\":\"/s\"}]]",
         ScanFileError::kDamaged},
        {"something after it", "[1,0,{},[{\"name\":\"/r\"}]] x", ScanFileError::kDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CScanFileStatus status;
        EXPECT_EQ(ReadText(c.strJson, status), nullptr);
        EXPECT_EQ(status.nError, c.nError);
    }
    constexpr int kDepth = 200000;
    std::string strDeep = "[1,2,{},[{\"name\":\"/r\"}";
    for (int i = 0; i < kDepth; ++i) {
        strDeep += ",[{\"name\":\"d\"}";
    }
    strDeep += std::string(kDepth + 2, ']');
    const std::unique_ptr<CSavedScan> pDeep = ReadText(strDeep);
    ASSERT_NE(pDeep, nullptr);
    EXPECT_EQ(pDeep->m_pRoot->GetTotalFolders(), static_cast<uint32_t>(kDepth));
}

// The reader tells of each folder once its files are read, a folder after
// those below it, with what it has read so far as a calculation counts it
// (the start folder not among the folders; an excluded one not at all).
TEST(NcduExport, ReadingTellsItsProgress) {
    CTempTree files;
    const std::string strFile = files.Sub("export.json");
    WriteBytes(strFile, R"([1,2,{"progname":"t"},
        [{"name":"/r"},{"name":"f","asize":10},
         [{"name":"a"},{"name":"g","asize":5},{"name":"h","asize":7},[{"name":"e"}]],
         {"name":"x","excluded":"pattern"},
         [{"name":"b"},{"name":"i","asize":100,"read_error":true}]]])");
    std::vector<std::string> calls;
    CScanFileStatus status;
    const std::unique_ptr<CSavedScan> pScan =
        CNcduReader::Read(strFile, InfoOf({512, false, false, false, true}), status,
                          [&](const CWalkProgress& progress) {
                              calls.push_back(std::to_string(progress.GetFolders()) + " " +
                                              std::to_string(progress.GetFiles()) + " " +
                                              std::to_string(progress.GetBytes()) + " " +
                                              progress.GetLastFolder()->GetPath());
                          });
    ASSERT_NE(pScan, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"1 0 0 /r/a/e", "2 2 12 /r/a", "3 3 112 /r/b",
                                               "3 4 122 /r"}));
}

// Written while the calculation lists, the export reads back with the
// calculation's figures.
TEST(NcduExport, WrittenExportReadsBackWithTheCalculationsFigures) {
    CTempTree tree;
    MakeExportTree(tree);
    CTempTree files;
    const std::string strFile = files.Sub("ours.json");
    const Options options{512, false, true, true, false};
    std::unique_ptr<CTotalUpThread> pCalculation;
    {
        std::FILE* pFile = std::fopen(strFile.c_str(), "we");
        ASSERT_NE(pFile, nullptr);
        CBufferedWriter out(::fileno(pFile));
        CNcduWriter writer(out, 1700000000);
        writer.Begin();
        pCalculation = Calculate(tree.Path(), options, &writer);
        EXPECT_EQ(writer.Finish(), 0);
        std::fclose(pFile);
    }
    for (const Options& read :
         {options, Options{4096, false, false, false, true}, Options{0, true, true, true, false}}) {
        std::unique_ptr<CSavedScan> pScan = ReadExport(strFile, read);
        ASSERT_NE(pScan, nullptr);
        EXPECT_EQ(Dump(*pScan), Dump(*Calculate(tree.Path(), read)));
    }
}

} // namespace
