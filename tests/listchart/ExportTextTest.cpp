#include "listchart/CExportText.h"

#include "engine/CDirInfo.h"
#include "engine/CMachineDirInfo.h"
#include "engine/SortOrder.h"
#include "listchart/ListParts.h"
#include "platform/CMountTable.h"
#include "support/CTempTree.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CDirInfo> Totalled(const std::string& strPath, SortOrder nOrder,
                                   bool bInclMyself = true) {
    auto pRoot = std::make_unique<CDirInfo>(nullptr, strPath, bInclMyself, true, 0);
    pRoot->TotalUp(0);
    pRoot->Sort(nOrder);
    return pRoot;
}

// Data holds 1,048,576 bytes in 3 files and 1 sub-folder, a quarter of the
// whole; Other holds the rest; the folder's own file is empty.
void MakeQuarterTree(const CTempTree& tree) {
    tree.MakeFile("Data/one", 524288);
    tree.MakeFile("Data/two", 262144);
    tree.MakeFile("Data/sub/three", 262144);
    tree.MakeFile("Other/f", 3145728);
    tree.MakeFile("own", 0);
}

TEST(ExportText, TheLinesOfTheShownParts) {
    CTempTree tree;
    MakeQuarterTree(tree);
    const std::string strRoot = tree.Path();
    auto pRoot = Totalled(strRoot, SORT_SIZE_DESC);
    const std::string strHeader = "Starting Folder : " + strRoot + "\r\n";
    const struct {
        unsigned nParts;
        bool bShowSize;
        bool bShowPercent;
        bool bFullPath;
        std::string strBody; // what follows the header line
    } cases[] = {
        {LP_DEFAULT, true, true, false,
         "File Size\tFile Size(%)\tFiles\tFolders\tName\r\n"
         "3145728\t0.7500\t1\t0\tOther\r\n"
         "1048576\t0.2500\t3\t1\tData\r\n"
         "0\t0.0000\t1\t2\t.\r\n"},
        // Full paths: the own-files row is the folder's own path.
        {LP_DEFAULT, true, true, true,
         "File Size\tFile Size(%)\tFiles\tFolders\tName\r\n"
         "3145728\t0.7500\t1\t0\t" +
             strRoot + "/Other\r\n1048576\t0.2500\t3\t1\t" + strRoot +
             "/Data\r\n"
             "0\t0.0000\t1\t2\t" +
             strRoot + "\r\n"},
        {LP_ALL, true, true, false,
         "File Size\tFile Size(%)\tAllocation\tAllocation(%)\tFiles\tFolders\tName\r\n"
         "3145728\t0.7500\t3145728\t0.7500\t1\t0\tOther\r\n"
         "1048576\t0.2500\t1048576\t0.2500\t3\t1\tData\r\n"
         "0\t0.0000\t0\t0.0000\t1\t2\t.\r\n"},
        {LP_SIZE | LP_ALLOC, false, true, false,
         "File Size(%)\tAllocation(%)\r\n0.7500\t0.7500\r\n0.2500\t0.2500\r\n"
         "0.0000\t0.0000\r\n"},
        {LP_ALLOC | LP_FOLDERS, true, false, false,
         "Allocation\tFolders\r\n3145728\t0\r\n1048576\t1\r\n0\t2\r\n"},
        // Only the colour box: no heading and no rows, the header line alone.
        {LP_COLOR, true, true, true, ""},
        // Size columns with neither figure have no text either.
        {LP_COLOR | LP_SIZE, false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nParts);
        const CExportText text(c.nParts, c.bShowSize, c.bShowPercent, c.bFullPath);
        EXPECT_EQ(text.GetText(pRoot.get()), strHeader + c.strBody);
        // One line per piece: header, heading, then a row per child.
        const std::vector<std::string> lines = text.GetLines(pRoot.get());
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], strHeader);
        EXPECT_EQ(text.GetRowText(pRoot.get(), 3), "");
        EXPECT_EQ(text.GetHeadText(pRoot.get(), 2), "");
    }
}

TEST(ExportText, AFolderWithoutChildrenHasTheHeadLinesAlone) {
    CTempTree tree;
    auto pRoot = Totalled(tree.Path(), SORT_NAME_ASC, false);
    EXPECT_EQ(CExportText(LP_DEFAULT, true, true, false).GetText(pRoot.get()),
              "Starting Folder : " + tree.Path() +
                  "\r\nFile Size\tFile Size(%)\tFiles\tFolders\tName\r\n");
    EXPECT_EQ(CExportText(LP_DEFAULT, true, true, false).GetText(nullptr),
              "Starting Folder : \r\nFile Size\tFile Size(%)\tFiles\tFolders\tName\r\n");
}

// A tab, a line break or a backslash in a name is escaped, so that each row
// keeps its fields; a name that is not UTF-8 is written as its bytes.
TEST(ExportText, NamesThatWouldBreakARowAreEscaped) {
    CTempTree tree;
    const std::string strStart = tree.Sub("start\there");
    tree.MakeFile("start\there/a\tb/f", 1);
    tree.MakeFile("start\there/b\nc/f", 2);
    tree.MakeFile("start\there/c\\d\re/f", 3);
    tree.MakeFile("start\there/d\xff\xfe/f", 4);
    tree.MakeFile("start\there/plain name/f", 10);
    auto pRoot = Totalled(strStart, SORT_NAME_ASC, false);
    const std::string strEscapedStart = tree.Path() + "/start\\there";
    EXPECT_EQ(CExportText(LP_SIZE | LP_NAME, true, false, false).GetText(pRoot.get()),
              "Starting Folder : " + strEscapedStart +
                  "\r\n"
                  "File Size\tName\r\n"
                  "1\ta\\tb\r\n"
                  "2\tb\\nc\r\n"
                  "3\tc\\\\d\\re\r\n"
                  "4\td\xff\xfe\r\n"
                  "10\tplain name\r\n");
    EXPECT_EQ(CExportText(LP_NAME, true, true, true).GetRowText(pRoot.get(), 0),
              strEscapedStart + "/a\\tb\r\n");
}

// The drives under "My Computer" with full paths: a mount point is
// complete as it is, nothing is appended.
TEST(ExportText, DrivesWithFullPathsAreTheirMountPoints) {
    CMachineDirInfo machine(nullptr, "My Computer", true, true, 4096);
    machine.ScanDrives(CMountTable::Parse("21 1 254:1 / / rw - ext4 /dev/vda1 rw\n"
                                          "28 21 254:15 / /boot/efi rw - vfat /dev/vda15 rw\n"
                                          "33 21 254:16 /@home /home rw - btrfs /dev/vdb rw\n"));
    EXPECT_EQ(CExportText(LP_FILES | LP_NAME, true, true, true).GetText(&machine),
              "Starting Folder : My Computer\r\n"
              "Files\tName\r\n"
              "0\t/\r\n"
              "0\t/boot/efi\r\n"
              "0\t/home\r\n");
}

} // namespace
