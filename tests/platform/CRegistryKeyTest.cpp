/*
 * Checks settings keys stored as text files of Name=value lines: where the file lies, how each
 * kind of value is parsed, defaulted and written, and what deleting a key removes. Reading tests
 * put raw text into a CConfigHome and then open a reader on it. Writing tests let the writer go
 * out of scope, then look at the file's bytes or read the values back. A default stands in for a
 * missing value, while a value that is present but odd mostly follows the parsing rules of its
 * kind.
 */
#include "platform/CRegistryKey.h"
#include "platform/CRegistryReader.h"
#include "platform/CRegistryWriter.h"

#include "support/CConfigHome.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kKey = "Software\\Tormaven";

// XDG_CONFIG_HOME counts only as an absolute path; unset, empty or relative, it gives way to HOME
// plus ".config". HOME is held to the same rule and gives way to the user database. One trailing
// backslash on the key is dropped before its last name is taken. A last name that is empty, "." or
// "..", or that holds a slash, gives an empty path, as it could not name a folder of its own.
TEST(CRegistryKey, FilePathFollowsTheConfigHomeAndTheKeysLastName) {
    struct Case {
        const char* pszXdg; // null: unset
        const char* pszHome;
        const char* pszKey;
        std::string strExpected; // "<pw>" stands for the user database's home folder
    };
    const std::vector<Case> cases = {
        {"/x/config", "/h", kKey, "/x/config/Tormaven/Tormaven.conf"},
        {"/x/config/", "/h", kKey, "/x/config/Tormaven/Tormaven.conf"},
        {"", "/h", kKey, "/h/.config/Tormaven/Tormaven.conf"},
        {"relative/config", "/h", kKey, "/h/.config/Tormaven/Tormaven.conf"},
        {nullptr, "/h", kKey, "/h/.config/Tormaven/Tormaven.conf"},
        {nullptr, nullptr, kKey, "<pw>/.config/Tormaven/Tormaven.conf"},
        {nullptr, "", kKey, "<pw>/.config/Tormaven/Tormaven.conf"},
        {nullptr, "h", kKey, "<pw>/.config/Tormaven/Tormaven.conf"},
        {"/x", "/h", "Software\\Other App\\", "/x/Other App/Other App.conf"},
        {"/x", "/h", "Single", "/x/Single/Single.conf"},
        {"/x", "/h", "", ""},
        {"/x", "/h", "Software\\", "/x/Software/Software.conf"},
        {"/x", "/h", "\\", ""},
        {"/x", "/h", "Software\\..", ""},
        {"/x", "/h", "Software\\.", ""},
        {"/x", "/h", "Software\\a/b", ""},
    };
    const struct passwd* pPw = ::getpwuid(::getuid());
    ASSERT_NE(pPw, nullptr);
    // Copied because getpwuid returns storage that a later call may overwrite.
    const std::string strPwHome = pPw->pw_dir;
    for (const Case& c : cases) {
        // The environment is changed in a child, so that this process keeps its own.
        std::optional<std::string> result = RunInChild([&c]() -> std::string {
            // Null and "" must stay apart here: one removes the variable, the other sets it to an
            // empty text.
            auto put = [](const char* pszName, const char* pszValue) {
                if (pszValue != nullptr) {
                    ::setenv(pszName, pszValue, 1);
                } else {
                    ::unsetenv(pszName);
                }
            };
            put("XDG_CONFIG_HOME", c.pszXdg);
            put("HOME", c.pszHome);
            return CRegistryKey::GetFilePath(c.pszKey);
        });
        std::string strExpected = c.strExpected;
        if (strExpected.starts_with("<pw>")) {
            // A home folder of "/" is replaced by nothing, so the expected path starts "/.config"
            // and not "//.config".
            strExpected.replace(0, 4, strPwHome == "/" ? "" : strPwHome);
        }
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, strExpected) << (c.pszXdg ? c.pszXdg : "(unset)") << " "
                                        << (c.pszHome ? c.pszHome : "(unset)") << " " << c.pszKey;
    }
}

// Writes the lines as the key's file and reads it back through a reader.
class CRegistryKeyReading : public ::testing::Test {
protected:
    // Must run before the reader is made; the loops below call it again for each case and then
    // open a new reader.
    void Put(const std::string& strBytes) { m_home.PutFile(strBytes); }

    // The test framework builds a new fixture for each test, so no test sees another's file.
    CConfigHome m_home;
};

// Leading white space and one sign are accepted, then digits up to the first other character, so "
// 7abc" is 7 and "3.9" is 3. Text without digits counts as 0, not as the default. A number outside
// nMin..nMax gives the default and is not clamped: "11" in 0..10 gives 1, not 10.
TEST_F(CRegistryKeyReading, Integers) {
    struct Case {
        const char* pszText; // null: the value is missing
        int nMin;
        int nMax;
        int nDefault;
        int nExpected;
    };
    // Numbers too long for an int stop at its limits before the range is checked. Twenty nines
    // become INT_MAX, which -1..INT_MAX admits; the negative twin becomes INT_MIN, which
    // INT_MIN..0 admits but -1..INT_MAX turns into the default -1.
    const Case cases[] = {
        {"11", 0, 10, 1, 1},
        {" 7abc", 0, 10, 1, 7},
        {"abc", 0, 10, 1, 0},
        {"10", 0, 10, 1, 10},
        {"0", 0, 10, 1, 0},
        {"", 0, 10, 1, 0},
        {"\t\v +5", 0, 10, 1, 5},
        {"- 5", 0, 10, 1, 0},
        {"--5", 0, 10, 1, 0},
        {"3.9", 0, 10, 1, 3},
        {"0x10", 0, 10, 1, 0},
        {"1000", -1, INT_MAX, -1, 1000},
        {"-2", -1, INT_MAX, -1, -1},
        {"-1", -1, INT_MAX, -1, -1},
        {"2147483647", -1, INT_MAX, -1, INT_MAX},
        {"99999999999999999999", -1, INT_MAX, -1, INT_MAX},
        {"-99999999999999999999", INT_MIN, 0, 5, INT_MIN},
        {"-99999999999999999999", -1, INT_MAX, -1, -1},
        {nullptr, 0, 10, 1, 1},
        {nullptr, -1, INT_MAX, -1, -1},
    };
    for (const Case& c : cases) {
        // The "Other" line is there even when the value is missing, so the case tests a missing
        // value in an open key.
        Put(c.pszText != nullptr ? std::string("Other=5\nValue=") + c.pszText + "\n" : "Other=5\n");
        CRegistryReader reader(kKey);
        ASSERT_TRUE(reader.IsOpen());
        EXPECT_EQ(reader.ReadInt("Value", c.nMin, c.nMax, c.nDefault), c.nExpected)
            << (c.pszText != nullptr ? c.pszText : "(missing)") << " in " << c.nMin << ".."
            << c.nMax;
    }
}

// Only the first character decides: "y" or "Y" is true, and anything else that is present is
// false, even "1", "true" or an empty text. The default matters only when the value is missing, so
// the false cases use a default of true to tell the two apart.
TEST_F(CRegistryKeyReading, Flags) {
    struct Case {
        const char* pszText; // null: the value is missing
        bool bDefault;
        bool bExpected;
    };
    // In the case with a backslash the blank is escaped and so belongs to the value, which then
    // starts with a blank and not with "Y".
    const Case cases[] = {
        {"yes", false, true},
        {"Yes", false, true},
        {"Y", false, true},
        {"y", false, true},
        {"Yellow", false, true},
        {"1", true, false},
        {"", true, false},
        {"No", true, false},
        {"true", true, false},
        {"\\ Yes", true, false},
        {nullptr, true, true},
        {nullptr, false, false},
        // Blanks after the "=" are no part of the value.
        {" Yes", false, true},
        {"\t No", true, false},
    };
    for (const Case& c : cases) {
        Put(c.pszText != nullptr ? std::string("Flag=") + c.pszText + "\n" : "Another=Yes\n");
        CRegistryReader reader(kKey);
        EXPECT_EQ(reader.ReadBool("Flag", c.bDefault), c.bExpected)
            << (c.pszText != nullptr ? c.pszText : "(missing)") << " default " << c.bDefault;
    }
}

// Commas, blanks and tabs separate in runs of any mix, and a third number is ignored. Each half
// that is missing takes its own default, so "12" gives (12, -9), and the result is true only when
// both halves were present. A half without digits is present and counts as 0, so "a,b" gives (0,
// 0) and true.
TEST_F(CRegistryKeyReading, Pairs) {
    struct Case {
        const char* pszText; // null: the value is missing
        POINT ptExpected;
        bool bBoth;
    };
    // The defaults are (-7, -9).
    const Case cases[] = {
        {"12 34", {12, 34}, true},   {"12,34", {12, 34}, true},   {", ,12 ,, 34", {12, 34}, true},
        {"12\t34", {12, 34}, true},  {"-5,+6", {-5, 6}, true},    {"12,34,56", {12, 34}, true},
        {"a,b", {0, 0}, true},       {"12x 34y", {12, 34}, true}, {"12", {12, -9}, false},
        {" ,12, ", {12, -9}, false}, {"", {-7, -9}, false},       {" , ,", {-7, -9}, false},
        {nullptr, {-7, -9}, false},
    };
    for (const Case& c : cases) {
        Put(c.pszText != nullptr ? std::string("WndPos=") + c.pszText + "\n" : "");
        CRegistryReader reader(kKey);
        // These starting numbers are neither defaults nor expected results, so a half that
        // ReadPair left unset would show.
        POINT pt{100, 200};
        EXPECT_EQ(reader.ReadPair("WndPos", -7, -9, pt), c.bBoth)
            << (c.pszText != nullptr ? c.pszText : "(missing)");
        EXPECT_EQ(pt, c.ptExpected) << (c.pszText != nullptr ? c.pszText : "(missing)");
        SIZE size{100, 200};
        EXPECT_EQ(reader.ReadPair("WndPos", -7, -9, size), c.bBoth);
        EXPECT_EQ(size, (SIZE{c.ptExpected.x, c.ptExpected.y}));
    }
}

// Each part keeps only its low eight bits: 256 becomes 0, 513 becomes 1 and -1 becomes 255. With
// fewer than three parts the whole default is used, never a mixture, and a fourth part is ignored.
TEST_F(CRegistryKeyReading, Colours) {
    struct Case {
        const char* pszText; // null: the value is missing
        COLORREF crExpected;
    };
    const COLORREF crDefault = RGB(9, 8, 7);
    const Case cases[] = {
        {"256,1,2", RGB(0, 1, 2)},
        {"1 2 3", RGB(1, 2, 3)},
        {",1,,2 ,3", RGB(1, 2, 3)},
        {"255,255,255,4", RGB(255, 255, 255)},
        {"-1,513,0", RGB(255, 1, 0)},
        {"1,2", crDefault},
        {"1", crDefault},
        {"", crDefault},
        {nullptr, crDefault},
    };
    for (const Case& c : cases) {
        Put(c.pszText != nullptr ? std::string("CapOtherSide=") + c.pszText + "\n" : "");
        CRegistryReader reader(kKey);
        EXPECT_EQ(reader.ReadColor("CapOtherSide", crDefault), c.crExpected)
            << (c.pszText != nullptr ? c.pszText : "(missing)");
    }
}

TEST_F(CRegistryKeyReading, TextsAndTheirErrorCodes) {
    Put("DirName=/home/user/a folder\nEmpty=\n");
    CRegistryReader reader(kKey);
    // The old text must not survive: QueryString empties the string when the value is missing,
    // too.
    std::string str = "stale";
    EXPECT_EQ(reader.QueryString("DirName", str), 0);
    EXPECT_EQ(str, "/home/user/a folder");
    EXPECT_EQ(reader.QueryString("Empty", str), 0);
    EXPECT_EQ(str, "");
    str = "stale";
    EXPECT_EQ(reader.QueryString("Missing", str), ENOENT);
    EXPECT_EQ(str, "");
    EXPECT_EQ(reader.ReadString("DirName", "default"), "/home/user/a folder");
    // An empty value is still a value, so the default is not used.
    EXPECT_EQ(reader.ReadString("Empty", "default"), "");
    EXPECT_EQ(reader.ReadString("Missing", "default"), "default");
    // A reader's key is open for reading only.
    EXPECT_EQ(reader.SetString("DirName", "/other"), EBADF);
    // A null text is refused with the same code as a real one, and the read below shows that
    // neither call changed the value.
    EXPECT_EQ(reader.SetString("DirName", nullptr), EBADF);
    EXPECT_EQ(reader.ReadString("DirName", ""), "/home/user/a folder");
}

// No file was put into the config home, so the reader finds nothing to open, and the plain key was
// never opened. Reads give their defaults, and QueryString and all writes return -1, unlike the
// ENOENT and EBADF of an open key.
TEST(CRegistryKey, AKeyThatIsNotOpenGivesEveryDefault) {
    CConfigHome home;
    CRegistryReader missing(kKey);
    CRegistryKey plain(kKey);
    // The cast gives both list elements the same pointer type, which the braced list needs.
    for (CRegistryKey* pKey : {static_cast<CRegistryKey*>(&missing), &plain}) {
        EXPECT_FALSE(pKey->IsOpen());
        EXPECT_EQ(pKey->GetPath(), kKey);
        std::string str = "stale";
        EXPECT_EQ(pKey->QueryString("DirName", str), -1);
        EXPECT_EQ(str, "");
        EXPECT_EQ(pKey->ReadString("DirName", "dflt"), "dflt");
        EXPECT_TRUE(pKey->ReadBool("Sound", true));
        EXPECT_FALSE(pKey->ReadBool("FullPath", false));
        EXPECT_EQ(pKey->ReadInt("SortOrder", 0, 10, 1), 1);
        POINT pt;
        // The point receives the defaults even though the call returns false.
        EXPECT_FALSE(pKey->ReadPair("WndPos", 3, 4, pt));
        EXPECT_EQ(pt, (POINT{3, 4}));
        EXPECT_EQ(pKey->ReadColor("CapOtherSide", RGB(1, 2, 3)), RGB(1, 2, 3));
        EXPECT_EQ(pKey->SetString("DirName", "x"), -1);
        EXPECT_EQ(pKey->SetString("DirName", nullptr), -1);
        EXPECT_EQ(pKey->WriteBool("Sound", true), -1);
        EXPECT_EQ(pKey->WriteInt("SortOrder", 2), -1);
        EXPECT_EQ(pKey->WritePair("WndPos", POINT{1, 2}), -1);
        EXPECT_EQ(pKey->WriteColor("CapOtherSide", 0), -1);
        EXPECT_EQ(pKey->WriteString("DirName", "x"), -1);
    }
    // None of the refused writes may have created the file.
    EXPECT_FALSE(home.FileBytes().has_value());
}

TEST(CRegistryKey, EveryKindIsWrittenInItsTextForm) {
    CConfigHome home;
    {
        // The block ends the writer before the bytes are compared, so the check does not depend on
        // when the writer saves.
        CRegistryWriter writer(kKey);
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_EQ(writer.WriteString("DirName", "/a b,c"), 0);
        EXPECT_EQ(writer.WriteBool("GradCap", true), 0);
        EXPECT_EQ(writer.WriteBool("FullPath", false), 0);
        EXPECT_EQ(writer.WriteInt("SortOrder", 7), 0);
        EXPECT_EQ(writer.WriteInt("AllocUnit", -1), 0);
        EXPECT_EQ(writer.WriteInt("Min", INT_MIN), 0);
        EXPECT_EQ(writer.WritePair("WndPos", POINT{-12, 34}), 0);
        EXPECT_EQ(writer.WritePair("WndSize", SIZE{0, 2147483647}), 0);
        EXPECT_EQ(writer.WriteColor("CapOtherSide", RGB(1, 128, 255)), 0);
        // Only the three colour bytes are stored. The top byte is lost, so this reads back as
        // RGB(255, 255, 255).
        EXPECT_EQ(writer.WriteColor("High", 0xFFFFFFFFu), 0);
    }
    // The lines stand in the order in which the values were first written.
    EXPECT_EQ(home.FileBytes(), "DirName=/a b,c\n"
                                "GradCap=Yes\n"
                                "FullPath=No\n"
                                "SortOrder=7\n"
                                "AllocUnit=-1\n"
                                "Min=-2147483648\n"
                                "WndPos=-12,34\n"
                                "WndSize=0,2147483647\n"
                                "CapOtherSide=1,128,255\n"
                                "High=255,255,255\n");
    CRegistryReader reader(kKey);
    EXPECT_EQ(reader.ReadString("DirName", ""), "/a b,c");
    EXPECT_TRUE(reader.ReadBool("GradCap", false));
    EXPECT_FALSE(reader.ReadBool("FullPath", true));
    EXPECT_EQ(reader.ReadInt("SortOrder", 0, 10, 1), 7);
    // The default differs from the stored -1, so falling back to it could not pass for a
    // successful read.
    EXPECT_EQ(reader.ReadInt("AllocUnit", -1, INT_MAX, 5), -1);
    EXPECT_EQ(reader.ReadInt("Min", INT_MIN, INT_MAX, 5), INT_MIN);
    POINT pt;
    EXPECT_TRUE(reader.ReadPair("WndPos", 0, 0, pt));
    EXPECT_EQ(pt, (POINT{-12, 34}));
    SIZE size;
    EXPECT_TRUE(reader.ReadPair("WndSize", 0, 0, size));
    EXPECT_EQ(size, (SIZE{0, 2147483647}));
    EXPECT_EQ(reader.ReadColor("CapOtherSide", 0), RGB(1, 128, 255));
    EXPECT_EQ(reader.ReadColor("High", 0), RGB(255, 255, 255));
}

// A text must survive writing and reading unchanged, whatever its bytes. A backslash is doubled,
// line feed and carriage return become a backslash with "n" or "r", and a blank or tab at the very
// start gets a backslash before it. Other bytes, invalid UTF-8 among them, go into the file as
// they are.
TEST(CRegistryKey, AwkwardTextsComeBackByteForByte) {
    // The position in this list makes the value's name, and the checks below name Text2, Text4,
    // Text14, Text19 and Text22 outright. Add new texts at the end, or those numbers shift.
    const std::vector<std::string> texts = {
        "",
        "a,b c",
        "  leading and trailing  ",
        " ",
        "\tleading tab",
        "\\ backslash and blank",
        "\\\t",
        "Name=value=more",
        "\"quoted\" 'single'",
        "C:\\Program Files\\Tormaven",
        "trailing backslash\\",
        "\\",
        "\\\\server\\share",
        "\\n is not a line feed",
        "line\nfeed",
        "carriage\rreturn",
        "cr lf at the end\r\n",
        "\n",
        "\r",
        "\\\n\\\r\\",
        "tab\there",
        "\x7f\x01\x1b[0m",
        "non-ASCII: caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac",
        "invalid UTF-8: \xff\xfe \xc3 \x80\xc0\xaf",
        "#not a comment",
        "\\\\MYMACHINE\\\\",
        std::string(5000, 'x') + "\\end",
    };
    CConfigHome home;
    {
        CRegistryWriter writer(kKey);
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(writer.WriteString(("Text" + std::to_string(i)).c_str(), texts[i]), 0);
        }
        // The writer reads what it was given at once.
        EXPECT_EQ(writer.ReadString("Text14", ""), "line\nfeed");
    }
    CRegistryReader reader(kKey);
    for (size_t i = 0; i < texts.size(); ++i) {
        // The default equals none of the texts, so a lost value is noticed even where the text is
        // empty.
        EXPECT_EQ(reader.ReadString(("Text" + std::to_string(i)).c_str(), "(default)"), texts[i])
            << i;
    }
    // One line per value: no text breaks its line.
    const std::optional<std::string> file = home.FileBytes();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(std::count(file->begin(), file->end(), '\n'), static_cast<long>(texts.size()));
    EXPECT_EQ(file->find('\r'), std::string::npos);
    // Text19 is backslash, line feed, backslash, carriage return, backslash. Each of the five
    // bytes is escaped to two, so ten stand in the file.
    EXPECT_NE(file->find("Text19=\\\\\\n\\\\\\r\\\\\n"), std::string::npos);
    EXPECT_NE(file->find("Text22=non-ASCII: caf\xc3\xa9"), std::string::npos);
    // A blank at the start is escaped, since reading skips blanks after "=".
    EXPECT_NE(file->find("Text2=\\  leading and trailing  \n"), std::string::npos);
    EXPECT_NE(file->find("Text4=\\\tleading tab\n"), std::string::npos);
}

TEST(CRegistryKey, NamesCompareWithTheAsciiLettersFolded) {
    CConfigHome home;
    // The last name starts with a capital accented letter and ends with the small one, both in
    // UTF-8.
    home.PutFile("sortorder=3\nDIRNAME=/x\n\xc3\x89t\xc3\xa9=1\n");
    CRegistryReader reader(kKey);
    EXPECT_EQ(reader.ReadInt("SortOrder", 0, 10, 1), 3);
    EXPECT_EQ(reader.ReadInt("SORTORDER", 0, 10, 1), 3);
    EXPECT_EQ(reader.ReadString("DirName", ""), "/x");
    // Only A-Z fold: other bytes compare as they are.
    EXPECT_EQ(reader.ReadInt("\xc3\x89t\xc3\xa9", 0, 10, 5), 1);
    // The two accented letters differ only in bit 0x20 of their second byte, just as "A" and "a"
    // do. Folding that bit in every byte would wrongly make these names equal.
    EXPECT_EQ(reader.ReadInt("\xc3\xa9t\xc3\xa9", 0, 10, 5), 5);
    // A name must match over its full length: neither a shorter nor a longer one finds the value.
    EXPECT_EQ(reader.ReadInt("SortOrde", 0, 10, 1), 1);
    EXPECT_EQ(reader.ReadInt("SortOrderX", 0, 10, 1), 1);
}

// The result tells whether a key file was deleted, not whether the folder went. The folder is
// removed only once it is empty, and what lies above it stays.
TEST(CRegistryKey, DeleteKeyRemovesTheFileAndTheFolderWhenEmpty) {
    CConfigHome home;
    home.PutFile("SortOrder=3\n");
    EXPECT_TRUE(CRegistryKey::DeleteKey(kKey));
    EXPECT_FALSE(home.FileBytes().has_value());
    struct stat st;
    // A failing stat shows that the folder is gone.
    EXPECT_NE(::stat(home.Folder().c_str(), &st), 0);
    EXPECT_EQ(::stat(home.Path().c_str(), &st), 0);
    // Nothing left to delete.
    EXPECT_FALSE(CRegistryKey::DeleteKey(kKey));
    EXPECT_FALSE(CRegistryReader(kKey).IsOpen());

    // A folder that holds something else stays, with what it holds.
    home.PutFile("SortOrder=3\n");
    // A file that is not the key's own keeps the folder from being removed.
    home.Tree().MakeFile("config/Tormaven/notes.txt", 5);
    EXPECT_TRUE(CRegistryKey::DeleteKey(kKey));
    EXPECT_FALSE(home.FileBytes().has_value());
    EXPECT_EQ(home.FolderNames(), std::vector<std::string>{"notes.txt"});

    // An empty folder without a file goes too; there was no key to delete.
    ::unlink((home.Folder() + "/notes.txt").c_str());
    // False although the folder disappears, because there was no key file left in it.
    EXPECT_FALSE(CRegistryKey::DeleteKey(kKey));
    EXPECT_NE(::stat(home.Folder().c_str(), &st), 0);

    // A key written by a writer is deleted as well.
    {
        // The folder was removed just above, so the writer has to create it again along with the
        // file.
        CRegistryWriter writer(kKey);
        writer.WriteInt("SortOrder", 4);
    }
    ASSERT_TRUE(home.FileBytes().has_value());
    EXPECT_TRUE(CRegistryKey::DeleteKey(kKey));
    EXPECT_NE(::stat(home.Folder().c_str(), &st), 0);
}

} // namespace
