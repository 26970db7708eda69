/*
 * Checks how byte paths are written as file URIs and read back, with a round trip through both
 * directions. Paths are plain bytes throughout, so Latin-1 and control bytes have to survive, and
 * a URI that names no local file gives nullopt.
 */
#include "platform/FileUri.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(FileUri, EncodesEveryByteButUnreservedAndSlash) {
    EXPECT_EQ(FileUriOfPath("/tmp/a b/R%sum\xe9~_.-"), "file:///tmp/a%20b/R%25sum%E9~_.-");
    EXPECT_EQ(PercentEncodePath("/#?&+:\n"), "/%23%3F%26%2B%3A%0A");
}

TEST(FileUri, PathsComeBackAsTheirBytes) {
    // The percent sign of "/a b/%41/" goes out as %25, so decoding gives the three characters %41
    // again and not the letter A.
    const std::string strPaths[] = {"/", "/tmp/caf\xe9", "/a b/%41/\x01\x7f\xff", "/\xe6\x97\xa5"};
    for (const std::string& strPath : strPaths) {
        EXPECT_EQ(PathOfFileUri(FileUriOfPath(strPath)), strPath);
    }
}

TEST(FileUri, OnlyLocalFileUrisGiveAPath) {
    struct Case {
        const char* pszUri;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"file:///tmp/x", "/tmp/x"},
        {"FILE:///tmp/x", "/tmp/x"},
        {"file://localhost/tmp/%e9", "/tmp/\xe9"},
        {"file://otherhost/tmp/x", std::nullopt},
        {"smb://server/share", std::nullopt},
        {"file:tmp/x", std::nullopt},
        {"file:///tmp/x?y", std::nullopt},
        {"file:///tmp/x#y", std::nullopt},
        {"file:///tmp/%4", std::nullopt},
        {"file:///tmp/%zz", std::nullopt},
        {"file:///tmp/%00x", std::nullopt},
        {"/tmp/x", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathOfFileUri(c.pszUri), c.path) << c.pszUri;
    }
}

} // namespace
