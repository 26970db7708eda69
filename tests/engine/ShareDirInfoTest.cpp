#include "engine/CDirInfo.h"
#include "engine/CRecordingPoster.h"
#include "engine/CTotalUpThread.h"
#include "engine/TotalUpMessages.h"
#include "platform/ShareReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A share "//srv/share" as a network layer lists it. Each folder has a
// listing; a folder entry leads to a folder by its number, so that an
// entry the server follows as a link may lead to a folder above.
struct CFakeEntry {
    const char* pszName;
    int nFolder; // -1: a file
    uint64_t nSize;
};
struct CFakeFolder {
    std::vector<CFakeEntry> entries;
    // The listing's digest; equal digests stand for equal listings.
    uint64_t nDigest;
};

constexpr const char* kShare = "//srv/share";

// 0 is the share: a holds links back to the share ("loop") and to itself
// ("self"), and "twin", a folder of its own whose listing is the same as a's.
const std::vector<CFakeFolder> kFolders = {
    {{{"a", 1, 0}, {"top.bin", -1, 10}}, 1000},
    {{{"loop", 0, 0}, {"self", 1, 0}, {"twin", 2, 0}, {"f.bin", -1, 5}}, 1001},
    {{{"g.bin", -1, 7}}, 1001},
};

// Whether the fake gives the server's file ids (SMB2/3), or ids made up
// from the paths (what the library gives over SMB1).
bool g_bServerIds = true;

class CFakeShareReader final : public IShareReader {
public:
    bool OpenPath(const std::string& strPath) override {
        Close();
        if (!strPath.starts_with(kShare)) {
            return false;
        }
        int nFolder = 0;
        std::string strRest = strPath.substr(std::string(kShare).size());
        while (!strRest.empty()) {
            strRest.erase(0, 1);
            const std::string strName = strRest.substr(0, strRest.find('/'));
            strRest.erase(0, strName.size());
            int nNext = -1;
            for (const CFakeEntry& entry : kFolders[nFolder].entries) {
                if (strName == entry.pszName) {
                    nNext = entry.nFolder;
                }
            }
            if (nNext < 0) {
                return false;
            }
            nFolder = nNext;
        }
        m_strPath = strPath;
        m_nFolder = nFolder;
        m_identity = {IdOf(strPath + "/.", nFolder), kFolders[nFolder].nDigest};
        m_bOpen = true;
        return true;
    }
    bool Next(CFolderEntry& entry) override {
        if (!m_bOpen || m_nNext >= kFolders[m_nFolder].entries.size()) {
            return false;
        }
        const CFakeEntry& fake = kFolders[m_nFolder].entries[m_nNext++];
        entry = CFolderEntry();
        entry.strName = fake.pszName;
        entry.bFolder = fake.nFolder >= 0;
        entry.nSize = fake.nSize;
        entry.nInode = IdOf(m_strPath + "/" + fake.pszName, fake.nFolder);
        return true;
    }
    void Close() override {
        m_bOpen = false;
        m_nNext = 0;
        m_identity = CIdentity();
    }
    bool IsOpen() const override { return m_bOpen; }
    bool IsIncomplete() const override { return false; }
    CIdentity GetIdentity() const override { return m_identity; }

private:
    static uint64_t IdOf(const std::string& strPath, int nFolder) {
        return g_bServerIds ? 100 + static_cast<uint64_t>(nFolder)
                            : std::hash<std::string>()(strPath);
    }

    std::string m_strPath;
    int m_nFolder = 0;
    size_t m_nNext = 0;
    bool m_bOpen = false;
    CIdentity m_identity;
};

std::unique_ptr<IShareReader> CreateFakeShareReader() {
    return std::make_unique<CFakeShareReader>();
}

// A folder of a share that repeats a folder above it is listed, not
// entered, keeps zero figures and counts as unread. With the server's ids
// the same id is the same folder, and a folder of its own whose listing
// looks the same is entered; with ids made up from the paths the same
// listing is the same folder.
TEST(ShareDirInfo, FolderRepeatingOneAboveItIsNotEntered) {
    struct CCase {
        bool bServerIds;
        uint64_t nSize;
        uint32_t nUnread;
        std::vector<std::string> repeats;
    };
    const CCase cases[] = {
        {true, 22, 2, {"loop", "self"}},
        {false, 15, 3, {"loop", "self", "twin"}},
    };
    SetShareReaderFactory(&CreateFakeShareReader);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.bServerIds ? "server ids" : "ids from the paths");
        g_bServerIds = c.bServerIds;
        CRecordingPoster poster;
        CTotalUpThread calculation(GetCurrentThreadId(), kShare, false, true, 0);
        ASSERT_TRUE(calculation.CreateThread());
        const bool bEnded = poster.WaitFor(WM_TOTALUP_FINISHED, std::chrono::seconds(10));
        calculation.StopAndWait();
        ASSERT_TRUE(bEnded) << "the calculation went round the links";
        CDirInfo& root = *calculation.m_pRoot;
        EXPECT_EQ(root.GetTotalSize(false), c.nSize);
        EXPECT_EQ(root.GetTotalFolders(), 4u);
        EXPECT_EQ(calculation.GetUnreadFolders(), c.nUnread);
        ASSERT_EQ(root.GetChildCount(), 1);
        CDirInfo& a = *root.GetChild(0);
        ASSERT_EQ(a.GetChildCount(), 3);
        for (int i = 0; i < a.GetChildCount(); ++i) {
            CDirInfo& child = *a.GetChild(i);
            SCOPED_TRACE(child.GetName());
            const bool bRepeat =
                std::find(c.repeats.begin(), c.repeats.end(), child.GetName()) != c.repeats.end();
            EXPECT_EQ(child.GetChildCount(), 0);
            EXPECT_EQ(child.GetTotalSize(false), bRepeat ? 0u : 7u);
        }
    }
    SetShareReaderFactory(nullptr);
}

} // namespace
