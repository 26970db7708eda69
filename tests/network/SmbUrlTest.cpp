/*
 * Checks the conversion of "//server/share" paths to smb URLs, and the helpers that cut a path to
 * its share and build the URL of a workgroup.
 */
#include "network/SmbUrl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CUrlCase {
    std::string strPath;
    std::string strUrl;
};

TEST(SmbUrlTest, PathsBecomeUrlsWithEveryByteThatNeedsItEncoded) {
    // Encoding goes byte by byte, so a character of three UTF-8 bytes becomes three escapes. A
    // colon is kept before the port but becomes %3A in a file name, and a slash at the end is
    // dropped.
    const CUrlCase cases[] = {
        {"//server", "smb://server"},
        {"//server/share", "smb://server/share"},
        {"//server:4445/share/dir", "smb://server:4445/share/dir"},
        {"//server/share/a b", "smb://server/share/a%20b"},
        {"//server/share/100%", "smb://server/share/100%25"},
        {"//server/share/#1?/x+y=z&", "smb://server/share/%231%3F/x%2By%3Dz%26"},
        {"//server/share/semi;colon:at@", "smb://server/share/semi%3Bcolon%3Aat%40"},
        {"//server/share/\xE6\x97\xA5", "smb://server/share/%E6%97%A5"},
        // Bytes that are no UTF-8 at all pass as they are, encoded.
        {"//server/share/\xFF\x80name", "smb://server/share/%FF%80name"},
        {"//server/share/keep-._~", "smb://server/share/keep-._~"},
        {"//server/share/dir/", "smb://server/share/dir"},
    };
    for (const CUrlCase& c : cases) {
        EXPECT_EQ(ToSmbUrl(c.strPath), c.strUrl) << c.strPath;
    }
}

TEST(SmbUrlTest, ShareRootAndWorkgroupUrls) {
    // Everything after the share is cut off; a path without a share comes back unchanged.
    EXPECT_EQ(ShareRootOf("//server/share/dir/sub"), "//server/share");
    EXPECT_EQ(ShareRootOf("//server:4445/share"), "//server:4445/share");
    EXPECT_EQ(ShareRootOf("//server"), "//server");
    EXPECT_EQ(WorkgroupUrl("MY GROUP"), "smb://MY%20GROUP");
}

} // namespace
