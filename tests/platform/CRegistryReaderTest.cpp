#include "platform/CRegistryReader.h"

#include "support/CConfigHome.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Leads to Tormaven/Tormaven.conf below the config home, the path where the first test places its
// folders and links.
constexpr const char* kKey = "Software\\Tormaven";

TEST(CRegistryReader, WithoutAFileTheKeyIsNotOpenAndNothingIsMade) {
    CConfigHome home;
    struct stat st;
    {
        CRegistryReader reader(kKey);
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(reader.ReadInt("SortOrder", 0, 10, 1), 1);
        std::string str;
        // -1 says that the key is not open; a value that is found gives 0, even when it is empty.
        EXPECT_EQ(reader.QueryString("SortOrder", str), -1);
    }
    // The config home itself must still be missing, so looking for a key creates no folder.
    EXPECT_NE(::stat(home.Path().c_str(), &st), 0);

    // The folder alone, a folder in the file's place, a FIFO (which must not
    // hang the open) and a dangling link are no key either.
    home.Tree().MakeDir("config/Tormaven");
    // Each state gets a new reader, since an existing one does not look at the disk again.
    EXPECT_FALSE(CRegistryReader(kKey).IsOpen());
    home.Tree().MakeDir("config/Tormaven/Tormaven.conf");
    EXPECT_FALSE(CRegistryReader(kKey).IsOpen());
    ASSERT_EQ(::rmdir(home.File().c_str()), 0);
    ASSERT_EQ(::mkfifo(home.File().c_str(), 0600), 0);
    EXPECT_FALSE(CRegistryReader(kKey).IsOpen());
    ASSERT_EQ(::unlink(home.File().c_str()), 0);
    home.Tree().MakeLink("config/Tormaven/Tormaven.conf", "missing");
    EXPECT_FALSE(CRegistryReader(kKey).IsOpen());

    // A link to a regular file is read through.
    home.Tree().MakeDir("elsewhere");
    ASSERT_EQ(::unlink(home.File().c_str()), 0);
    // A relative target counts from the link's own folder, so "../../" climbs from config/Tormaven
    // to the root of the tree.
    home.Tree().MakeLink("config/Tormaven/Tormaven.conf", "../../elsewhere/settings");
    home.PutFile("SortOrder=4\n");
    CRegistryReader reader(kKey);
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.ReadInt("SortOrder", 0, 10, 1), 4);
}

TEST(CRegistryReader, AHandEditedFileReadsAsWritten) {
    CConfigHome home;
    // The mixed line ends and the odd spellings of the names are deliberate: names match without
    // regard to case, and both kinds of line end are accepted.
    home.PutFile("# Tormaven settings, edited by hand\r\n"
                 "\r\n"
                 "sortorder=7\r\n"
                 "   \r\n"
                 "; a comment = with an equals sign\r\n"
                 "Unknown=whatever\r\n"
                 "DIRNAME=C:\\Temp\\Sub\\\r\n"
                 "Sound=no\r\n"
                 "WndPos=12 34\n"
                 "Equals=a=b=c\r\n"
                 "Inner=a\rb\r\n"
                 "TwoCRs=x\r\r\n"
                 "SortOrder=9\r\n"
                 "=unnamed\r\n"
                 "GradCap=Yes");
    CRegistryReader reader(kKey);
    ASSERT_TRUE(reader.IsOpen());
    // The last of two lines with the same name wins.
    EXPECT_EQ(reader.ReadInt("SortOrder", 0, 10, 1), 9);
    // A backslash before anything but "\", "n" or "r" stays as written.
    EXPECT_EQ(reader.ReadString("DirName", ""), "C:\\Temp\\Sub\\");
    EXPECT_FALSE(reader.ReadBool("Sound", true));
    POINT pt;
    // A blank separates the two numbers as well as the comma does.
    EXPECT_TRUE(reader.ReadPair("WndPos", 0, 0, pt));
    EXPECT_EQ(pt, (POINT{12, 34}));
    EXPECT_EQ(reader.ReadString("Equals", ""), "a=b=c");
    // Only the carriage return just before the line feed is a line end.
    EXPECT_EQ(reader.ReadString("Inner", ""), "a\rb");
    EXPECT_EQ(reader.ReadString("TwoCRs", ""), "x\r");
    EXPECT_EQ(reader.ReadString("Unknown", ""), "whatever");
    // The line "=unnamed" has an empty name, and an empty name can be asked for like any other.
    EXPECT_EQ(reader.ReadString("", "default"), "unnamed");
    // The last line needs no line feed.
    EXPECT_TRUE(reader.ReadBool("GradCap", false));
    // A line without "=" names nothing.
    EXPECT_EQ(reader.ReadString("# Tormaven settings, edited by hand", "default"), "default");
    EXPECT_EQ(reader.ReadString("   ", "default"), "default");
}

// What editors leave in a file edited by hand: a byte-order mark in
// front, blanks before a name and on either side of its "=". The end of a
// value is kept as it is: a folder name may end in a blank.
TEST(CRegistryReader, AByteOrderMarkAndBlanksAroundTheEqualsSignAreSkipped) {
    CConfigHome home;
    home.PutFile("\xef\xbb\xbfPieChart = 1\r\n"
                 "  SortOrder\t=\t7\n"
                 "\tDirName =  /data/ends in a blank \r\n"
                 "Empty =   \n"
                 "Inner Blank=x\n"
                 "Escaped= \\  two blanks\n"
                 "\xef\xbb\xbfLater=1\n");
    CRegistryReader reader(kKey);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.ReadInt("PieChart", 0, 1, 0), 1);
    EXPECT_EQ(reader.ReadInt("SortOrder", 0, 10, 1), 7);
    EXPECT_EQ(reader.ReadString("DirName", ""), "/data/ends in a blank ");
    EXPECT_EQ(reader.ReadString("Empty", "default"), "");
    EXPECT_EQ(reader.ReadString("Inner Blank", ""), "x");
    // A backslash keeps the blank after it, as the program writes it.
    EXPECT_EQ(reader.ReadString("Escaped", ""), "  two blanks");
    // The mark counts only at the start of the file.
    EXPECT_EQ(reader.ReadString("Later", "default"), "default");
}

TEST(CRegistryReader, AValueEndsAtItsFirstNul) {
    CConfigHome home;
    // The explicit length is needed because a plain literal would end at its first NUL.
    home.PutFile(std::string("DirName=/a\0junk\\n\nSortOrder=4\nNul=\0\n", 35));
    CRegistryReader reader(kKey);
    EXPECT_EQ(reader.ReadString("DirName", ""), "/a");
    EXPECT_EQ(reader.ReadInt("SortOrder", 0, 10, 1), 4);
    // The old text shows that an empty value is stored into the string and not just reported as
    // found.
    std::string str = "stale";
    EXPECT_EQ(reader.QueryString("Nul", str), 0);
    EXPECT_EQ(str, "");
}

TEST(CRegistryReader, TheFileIsReadOnceAtConstruction) {
    CConfigHome home;
    home.PutFile("SortOrder=4\n");
    CRegistryReader reader(kKey);
    home.PutFile("SortOrder=5\n");
    EXPECT_EQ(reader.ReadInt("SortOrder", 0, 10, 1), 4);
    ASSERT_EQ(::unlink(home.File().c_str()), 0);
    EXPECT_EQ(reader.ReadInt("SortOrder", 0, 10, 1), 4);
}

TEST(CRegistryReader, ATornFileYieldsItsCompleteLinesAndAPrefixOfTheCutOne) {
    // One line of the file, with what it must read as after a cut at any byte of its text.
    struct Value {
        std::string strName;
        std::string strText;                  // as the file holds it
        std::vector<std::string> prefixReads; // what i bytes of it read as; empty: the bytes
    };
    // For Path, two bytes are a cut escape and three a whole one, yet both read as "a" and one
    // backslash, hence the repeated entry.
    const std::vector<Value> values = {
        {"DirName", "/home/user/some folder", {}},
        {"SortOrder", "7", {}},
        {"WndPos", "12,34", {}},
        // a, backslash, b, line feed, c; a cut escape keeps its backslash.
        {"Path", "a\\\\b\\nc", {"", "a", "a\\", "a\\", "a\\b", "a\\b\\", "a\\b\n", "a\\b\nc"}},
        {"CapOtherSide", "1,2,3", {}},
    };
    std::string strFull;
    for (const Value& v : values) {
        strFull += v.strName + "=" + v.strText + "\n";
    }
    CConfigHome home;
    // Both ends count: a cut at 0 gives an empty file, which is still an open key, and the last
    // cut is the whole file.
    for (size_t nCut = 0; nCut <= strFull.size(); ++nCut) {
        home.PutFile(strFull.substr(0, nCut));
        CRegistryReader reader(kKey);
        ASSERT_TRUE(reader.IsOpen()) << nCut;
        size_t nStart = 0;
        for (const Value& v : values) {
            // Offset of the first byte after "=". For DirName it is 0 + 7 + 1 = 8, so a cut at 7
            // leaves no "=" and the value is missing, a cut at 8 gives an empty value, and a cut
            // at 12 gives "/hom".
            const size_t nTextStart = nStart + v.strName.size() + 1;
            std::string strExpected = "(missing)";
            if (nTextStart <= nCut) {
                const size_t nBytes = std::min(nCut - nTextStart, v.strText.size());
                strExpected =
                    v.prefixReads.empty() ? v.strText.substr(0, nBytes) : v.prefixReads[nBytes];
            }
            EXPECT_EQ(reader.ReadString(v.strName.c_str(), "(missing)"), strExpected)
                << v.strName << " cut at " << nCut;
            // Steps over the line feed too: 8 + 22 + 1 = 31 is where the SortOrder line starts.
            nStart = nTextStart + v.strText.size() + 1;
        }
    }
}

TEST(CRegistryReader, RandomBytesReadWithoutFailing) {
    CConfigHome home;
    std::mt19937 random(20240607);
    // Bytes that mean something in the file come up often.
    const std::string strSpecial = std::string("=\\\n\r\0nrY,", 10);
    for (int nRound = 0; nRound < 200; ++nRound) {
        std::string strBytes;
        const size_t nSize = random() % 3000;
        for (size_t i = 0; i < nSize; ++i) {
            strBytes += random() % 3 == 0 ? strSpecial[random() % strSpecial.size()]
                                          : static_cast<char>(random() % 256);
        }
        strBytes.insert(strBytes.size() / 2, "\nKnown=7\n");
        if (strBytes.ends_with('\n')) {
            strBytes += '\xff';
        }
        home.PutFile(strBytes);
        CRegistryReader reader(kKey);
        ASSERT_TRUE(reader.IsOpen()) << nRound;
        EXPECT_EQ(reader.ReadInt("Known", 0, 10, 1), 7) << nRound;
        reader.ReadString("DirName", "");
        reader.ReadBool("Sound", true);
        POINT pt;
        reader.ReadPair("WndPos", 0, 0, pt);
        reader.ReadColor("CapOtherSide", 0);
        // The bytes before the first "=" of a line, without the blanks on
        // either side, are a name like any other.
        const size_t nEqual = strBytes.find('=');
        const size_t nLineStart = strBytes.rfind('\n', nEqual);
        std::string strName =
            strBytes.substr(nLineStart == std::string::npos ? 0 : nLineStart + 1,
                            nEqual - (nLineStart == std::string::npos ? 0 : nLineStart + 1));
        strName.erase(0, strName.find_first_not_of(" \t"));
        strName.erase(strName.find_last_not_of(" \t") + 1);
        std::string str;
        if (strName.find('\0') == std::string::npos) {
            EXPECT_EQ(reader.QueryString(strName.c_str(), str), 0) << nRound;
        }
    }
}

TEST(CRegistryReader, AFileTheUserCannotReadIsNoKey) {
    CConfigHome home;
    home.PutFile("SortOrder=4\n");
    ASSERT_EQ(::chmod(home.File().c_str(), 0000), 0);
    std::optional<std::string> result = RunUnprivileged([]() -> std::string {
        CRegistryReader reader(kKey);
        return std::string(reader.IsOpen() ? "open " : "not open ") +
               std::to_string(reader.ReadInt("SortOrder", 0, 10, 1));
    });
    ASSERT_CHILD_RAN(result);
    if (result->starts_with("skip: ")) {
        GTEST_SKIP() << *result;
    }
    EXPECT_EQ(*result, "not open 1");
}

} // namespace
