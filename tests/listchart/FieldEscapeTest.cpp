#include "listchart/FieldEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(FieldEscapeTest, Text) {
    const struct {
        std::string strIn;
        std::string strExpected;
    } cases[] = {
        {"", ""},
        {"plain name.txt", "plain name.txt"},
        {"\t", "\\t"},
        {"\r", "\\r"},
        {"\n", "\\n"},
        {"\\", "\\\\"},
        // A backslash and a letter stay apart from the byte the pair stands for.
        {"a\\tb", "a\\\\tb"},
        {"\\\\", "\\\\\\\\"},
        {"x\ty\r\nz\\", "x\\ty\\r\\nz\\\\"},
        {"\t\t\n\n", "\\t\\t\\n\\n"},
        // Other control bytes, a NUL inside, valid and invalid UTF-8 pass as they are.
        {"\x01\x1b\x7f\v\f", "\x01\x1b\x7f\v\f"},
        {"a\0b"s, "a\0b"s},
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         "Gr\xc3\xb6\xc3\x9f"
         "e"},
        {"bad\xff\xc3\t\xc0", "bad\xff\xc3\\t\xc0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.strIn));
        EXPECT_EQ(EscapeField(c.strIn), c.strExpected);
    }
}

} // namespace
