// tormaven-scan's saved scans: --save and --open, --save-ncdu read by ncdu
// and gdu, and --compare.

#include "engine/CSavedScan.h"
#include "engine/CScanFile.h"
#include "res/VersionText.h"
#include "support/CConfigHome.h"
#include "support/CTempTree.h"
#include "support/CommandRun.h"
#include "support/FileBytes.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <rapidjson/document.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The result is one single-quoted shell word. An apostrophe closes the quotes, adds an escaped
// apostrophe and opens them again: it's becomes 'it'\''s'. Every other byte is literal inside
// single quotes, so tabs, quotes and bytes that are no UTF-8 reach the tool unchanged.
std::string Quote(const std::string& str) {
    std::string strOut = "'";
    for (const char ch : str) {
        strOut += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    }
    return strOut + "'";
}

// strArgs reaches the shell as it stands, so that one string can carry several arguments; a path
// in it has to go through Quote first.
CommandRun Scan(const std::string& strArgs) {
    return RunCommandWithStderr(std::string(TORMAVEN_SCAN) + " " + strArgs);
}

bool Have(const char* pszTool) {
    return std::system((std::string("command -v ") + pszTool + " >/dev/null 2>&1").c_str()) == 0;
}

// The calls that follow give the same tree each time. sub_folder_0 is never made, since its inner
// loop does not run; the other eleven hold 1 to 11 files, 66 in all.
void MakeAssortedTree(const CTempTree& tree) {
    uint64_t nSize = 1;
    for (int i = 0; i < 12; ++i) {
        const std::string strDir = "d" + std::to_string(i % 4) + "/sub_folder_" + std::to_string(i);
        for (int j = 0; j < i; ++j) {
            tree.MakeFile(strDir + "/file_" + std::to_string(j) + ".dat", nSize);
            // The sizes run 1, 7, 49, 343, 2401, 16807 and then 117649 % 100003 = 17646, so they
            // stay below 100003 and seldom fall on a whole block.
            nSize = nSize * 7 % 100003;
        }
    }
    // The literal is split because "e" is a hexadecimal digit: "\x9fe" would be read as one escape
    // that does not fit a char.
    tree.MakeFile("Gr\xc3\xb6\xc3\x9f"
                  "e/x",
                  4096);
    // 0xff occurs in no valid UTF-8, and JSON allows a control character in a string only when it
    // is escaped.
    tree.MakeFile("bad\xff/y\x01z", 10);
    // The tab is also the separator of the printed fields, and the double quote is what ends a
    // JSON string.
    tree.MakeFile("tab\there/\"q\"", 77);
    // The link leads back to the root of the tree, so a walk that followed it would come round
    // again.
    tree.MakeLink("d0/loop", "..");
    tree.MakeLink("d1/dangling", "nowhere/at/all");
    tree.MakeDir("empty/deeper/still");
    tree.MakeFile("links/a", 5000);
    // A second name for the same file makes "--hard-links once" differ from the default. link()
    // makes no folders: d2 is there because the loop put sub_folder_2 into it. EXPECT is used
    // since an ASSERT would leave only this helper, not the test.
    EXPECT_EQ(::link(tree.Sub("links/a").c_str(), tree.Sub("d2/a-again").c_str()), 0);
}

// Each set goes whole to the direct run, the save and the open. The unit has to be the same in all
// of them, because a saved calculation opened with another unit is refused.
const char* const kOptionSets[] = {
    "--unit 512 --incl-myself 1 --excl-dirent 0",
    "--unit 0 --incl-myself 0 --sort 9",
    "--unit blocks --hard-links once --excl-dirent 0 --sort 0",
    "--unit 4096 --hard-links once --incl-myself 0 --excl-dirent 0 --sort 3",
};

// A saved calculation opens with what the tool printed for it, and its
// export is the one of the folder.
TEST(SavedScanTool, SaveAndOpenPrintTheCalculation) {
    CConfigHome config;
    CTempTree tree;
    MakeAssortedTree(tree);
    // The scan file lies outside the measured tree; inside it, it would add to the figures of
    // every later run.
    CTempTree files;
    const std::string strFile = files.Sub("scan.tmscan");
    for (const char* pszOptions : kOptionSets) {
        SCOPED_TRACE(pszOptions);
        const CommandRun direct = Scan(Quote(tree.Path()) + " " + pszOptions);
        ASSERT_EQ(direct.nExit, 0) << direct.strErr;
        // The same file is written in each round, so from the second set on the save also has to
        // replace an existing scan.
        const CommandRun save =
            Scan("--save " + Quote(strFile) + " " + Quote(tree.Path()) + " " + pszOptions);
        ASSERT_EQ(save.nExit, 0) << save.strErr;
        EXPECT_EQ(save.strOut, "");
        CScanFileStatus status;
        // The file is read here by the engine itself as well, which checks the stored program name
        // that the tool's output does not show.
        const auto pSaved = CScanFile::Read(strFile, status);
        ASSERT_NE(pSaved, nullptr);
        EXPECT_EQ(pSaved->m_info.strProgram, std::string("tormaven-scan ") + GetProgramVersion());
        const CommandRun open = Scan("--open " + Quote(strFile) + " " + pszOptions);
        EXPECT_EQ(open.nExit, 0) << open.strErr;
        EXPECT_EQ(open.strOut, direct.strOut);
        const CommandRun exported = Scan("--export " + Quote(tree.Path()) + " " + pszOptions);
        const CommandRun openExported =
            Scan("--open " + Quote(strFile) + " --export " + pszOptions);
        EXPECT_EQ(openExported.nExit, 0) << openExported.strErr;
        EXPECT_EQ(openExported.strOut, exported.strOut);
    }
}

// A file that is no scan, or not one whole, is refused with a reason and
// status 1; a saved calculation's unit cannot be changed.
TEST(SavedScanTool, OpenRefusesWhatIsNoWholeScan) {
    CTempTree tree;
    tree.MakeFile("a/f", 100);
    CTempTree files;
    const std::string strFile = files.Sub("scan.tmscan");
    // This one scan, saved with a unit of 512, supplies the bytes for the spoilt copies and the
    // file for the unit checks at the end.
    ASSERT_EQ(Scan("--save " + Quote(strFile) + " " + Quote(tree.Path()) + " --unit 512").nExit, 0);
    const std::string strBytes = ReadBytes(strFile).value();
    struct Case {
        const char* pszName;
        std::string strBytes;
        const char* pszReason;
    };
    // "cut" lacks the last three bytes. "damaged" keeps the length and the first 8 bytes, and so
    // is still taken for a scan and refused for its content, while "text" is not recognised at
    // all.
    const Case cases[] = {
        {"cut", strBytes.substr(0, strBytes.size() - 3), "cut short"},
        {"text", "some notes\n", "not a scan file or an ncdu export"},
        {"damaged", strBytes.substr(0, 8) + std::string(strBytes.size() - 8, 'x'), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Every case is written under the same name, so the differing reasons can come only from
        // the content.
        WriteBytes(files.Sub("case"), c.strBytes);
        const CommandRun run = Scan("--open " + Quote(files.Sub("case")));
        EXPECT_EQ(run.nExit, 1);
        EXPECT_EQ(run.strOut, "");
        EXPECT_NE(run.strErr.find(c.pszReason), std::string::npos) << run.strErr;
    }
    const CommandRun missing = Scan("--open " + Quote(files.Sub("missing")));
    EXPECT_EQ(missing.nExit, 1);
    EXPECT_NE(missing.strErr.find("No such file"), std::string::npos) << missing.strErr;
    // Status 2 marks a wrong command line, while a file that cannot be used gives 1. The same file
    // opened with its own unit of 512 passes below, so it is the difference that is refused and
    // not the option.
    const CommandRun otherUnit = Scan("--open " + Quote(strFile) + " --unit 4096");
    EXPECT_EQ(otherUnit.nExit, 2);
    EXPECT_NE(otherUnit.strErr.find("AllocUnit"), std::string::npos) << otherUnit.strErr;
    EXPECT_EQ(Scan("--open " + Quote(strFile) + " --unit 512").nExit, 0);
    // The commands take their arguments, one command at a time.
    for (const char* pszArgs : {"--open", "--save x", "--compare a", "--open a --save b c",
                                "--open a folder", "--save x --export folder"}) {
        // None of these names was created, and a missing file would give status 1: the 2 shows
        // that the arguments are checked before a file is opened.
        EXPECT_EQ(Scan(pszArgs).nExit, 2) << pszArgs;
    }
}

// The entries of an export, one line each with its folder's path: name,
// sizes, link and flag fields, in file order.
std::string Entries(const std::string& strJson) {
    rapidjson::Document document;
    // The iterative parser keeps its own stack instead of recursing, so a deeply nested folder
    // cannot exhaust the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(strJson.c_str(), strJson.size());
    // An ncdu export is an array of two version numbers, a block of metadata and the root folder,
    // so the root is element 3 and fewer than four elements are no export.
    if (document.HasParseError() || !document.IsArray() || document.Size() < 4) {
        return "not an export";
    }
    std::string str;
    // pValue points into the parsed document and is valid only as long as that lives. strPath is
    // the path of the folder around the entry, empty for the root alone.
    struct Item {
        const rapidjson::Value* pValue;
        std::string strPath;
    };
    std::vector<Item> pending{{&document[3], ""}};
    while (!pending.empty()) {
        // The item is copied, since pop_back destroys the element that a reference would point to.
        const Item item = pending.back();
        pending.pop_back();
        // A folder is an array whose first element describes the folder itself, the rest being its
        // entries; a file is a plain object.
        const bool bFolder = item.pValue->IsArray();
        const rapidjson::Value& info = bFolder ? (*item.pValue)[0] : *item.pValue;
        const std::string strName(info["name"].GetString(), info["name"].GetStringLength());
        // The root is written as "/" whatever its name, so its children read "//d0" and theirs
        // "//d0/sub_folder_4". Both sides of a comparison get the same form.
        const std::string strPath = item.strPath.empty() ? "/" : item.strPath + "/" + strName;
        str += (bFolder ? "folder " : "file ") + strPath;
        for (const char* pszKey :
             {"asize", "dsize", "ino", "hlnkc", "nlink", "notreg", "read_error", "excluded"}) {
            // An absent field is left out and not written as zero, so an export that drops a field
            // differs from one that has it.
            if (!info.HasMember(pszKey)) {
                continue;
            }
            const rapidjson::Value& value = info[pszKey];
            str += std::string(" ") + pszKey + "=" +
                   (value.IsUint64()   ? std::to_string(value.GetUint64())
                    : value.IsBool()   ? std::string(value.GetBool() ? "true" : "false")
                    : value.IsString() ? std::string(value.GetString())
                                       : std::string("?"));
        }
        str += "\n";
        if (bFolder) {
            // Entries are pushed from the last to the first, because the stack hands back the
            // latest one first: for a size of 4 it pushes 3, 2, 1 and pops 1, 2, 3. Element 0 is
            // the folder's own description and is not pushed.
            for (rapidjson::SizeType i = item.pValue->Size(); i > 1; --i) {
                pending.push_back({&(*item.pValue)[i - 1], strPath});
            }
        }
    }
    return str;
}

// Our export is read by ncdu without an error, with our very entries, and
// by gdu, which lists the same folders; opened again it gives the
// calculation's figures.
TEST(SavedScanTool, SaveNcduIsReadByNcduAndGdu) {
    CTempTree tree;
    MakeAssortedTree(tree);
    CTempTree files;
    const std::string strFile = files.Sub("ours.json");
    // No unit is given here, yet the file is opened with four different ones below: unlike a saved
    // calculation, the export does not tie the reader to one unit.
    const CommandRun save = Scan("--save-ncdu " + Quote(strFile) + " " + Quote(tree.Path()));
    ASSERT_EQ(save.nExit, 0) << save.strErr;
    const std::string strOurs = ReadBytes(strFile).value();
    // Two texts that both fail to parse would compare equal further down, so ours is checked
    // first.
    ASSERT_NE(Entries(strOurs), "not an export");
    for (const char* pszUnit : {"1", "512", "4096", "blocks"}) {
        SCOPED_TRACE(pszUnit);
        const std::string strOptions = std::string(" --unit ") + pszUnit + " --excl-dirent 0";
        EXPECT_EQ(Scan("--open " + Quote(strFile) + strOptions).strOut,
                  Scan(Quote(tree.Path()) + strOptions).strOut);
    }
    if (Have("ncdu")) {
        // ncdu reads the file without its screen and writes what it understood to standard output
        // as a new export.
        const CommandRun ncdu = RunCommandWithStderr("ncdu -0 -f " + Quote(strFile) + " -o -");
        EXPECT_EQ(ncdu.nExit, 0) << ncdu.strErr;
        EXPECT_EQ(ncdu.strErr, "");
        // Parsed entries are compared and not bytes, since the metadata and the layout of the text
        // belong to the program that wrote them.
        EXPECT_EQ(Entries(ncdu.strOut), Entries(strOurs));
    } else {
        // A note instead of GTEST_SKIP, which would leave the test before gdu had its turn.
        std::puts("ncdu is not installed: its reading is not checked");
    }
    if (Have("gdu")) {
        const CommandRun gdu = RunCommandWithStderr("gdu -n -f " + Quote(strFile));
        EXPECT_EQ(gdu.nExit, 0) << gdu.strErr;
        for (const char* pszName : {"d0", "d1", "d2", "d3", "empty", "links"}) {
            // The slash before and the line break after make sure that a whole name at the end of
            // a line is found, not a part of a longer one.
            EXPECT_NE(gdu.strOut.find(std::string("/") + pszName + "\n"), std::string::npos)
                << pszName << " in\n"
                << gdu.strOut;
        }
    } else {
        std::puts("gdu is not installed: its reading is not checked");
    }
}

// Two calculations of a tree that changed: every child with both figures
// and the signed change, largest growth first, new and removed folders
// marked; a scan file on either side, or both.
TEST(SavedScanTool, CompareGivesTheSignedChanges) {
    // The sizes add up to 100 + 900 + 50 + 10 + 5 = 1065 here and to 400 + 1000 + 300 + 50 + 7 + 5
    // = 1762 below, a change of +697.
    CTempTree before;
    before.MakeFile("grown/f", 100);
    before.MakeFile("shrunk/f", 900);
    before.MakeFile("same/f", 50);
    before.MakeFile("removed/f", 10);
    before.MakeFile("own", 5);
    CTempTree after;
    after.MakeFile("grown/f", 400);
    after.MakeFile("grown/g", 1000);
    after.MakeFile("shrunk/f", 300);
    after.MakeFile("same/f", 50);
    after.MakeFile("added/f", 7);
    after.MakeFile("own", 5);
    CTempTree files;
    const std::string strOld = files.Sub("old.tmscan");
    ASSERT_EQ(Scan("--save " + Quote(strOld) + " " + Quote(before.Path()) + " --unit 0").nExit, 0);
    // The first line carries the path of the new side. Each line gives old, new and change for the
    // size and then for the allocation; both triples agree because unit 0 allocates the exact
    // sizes. The two rows without a change keep "." before "same".
    const std::string strExpected = after.Path() +
                                    "\t1065\t1762\t+697\t1065\t1762\t+697\n"
                                    "grown\t100\t1400\t+1300\t100\t1400\t+1300\tkept\n"
                                    "added\t0\t7\t+7\t0\t7\t+7\tnew\n"
                                    ".\t5\t5\t0\t5\t5\t0\tkept\n"
                                    "same\t50\t50\t0\t50\t50\t0\tkept\n"
                                    "removed\t10\t0\t-10\t10\t0\t-10\tremoved\n"
                                    "shrunk\t900\t300\t-600\t900\t300\t-600\tkept\n";
    // The old side is given once as the folder and once as its saved scan, and the output must not
    // show which it was.
    for (const std::string& strOldSide : {Quote(before.Path()), Quote(strOld)}) {
        const CommandRun run =
            Scan("--compare " + strOldSide + " " + Quote(after.Path()) + " --unit 0");
        EXPECT_EQ(run.nExit, 0) << run.strErr;
        EXPECT_EQ(run.strOut, strExpected);
    }
    const CommandRun otherUnit =
        Scan("--compare " + Quote(before.Path()) + " " + Quote(strOld) + " --unit 512");
    EXPECT_EQ(otherUnit.nExit, 2) << otherUnit.strErr;
    const std::string strOther = files.Sub("other.tmscan");
    ASSERT_EQ(Scan("--save " + Quote(strOther) + " " + Quote(after.Path()) + " --unit 512").nExit,
              0);
    // The two files were saved with units 0 and 512. Nothing on this command line is wrong in
    // itself, so the status is 1 and not 2 as above.
    const CommandRun differ = Scan("--compare " + Quote(strOld) + " " + Quote(strOther));
    EXPECT_EQ(differ.nExit, 1);
    EXPECT_NE(differ.strErr.find("different options (AllocUnit)"), std::string::npos)
        << differ.strErr;
}

} // namespace
