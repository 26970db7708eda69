#pragma once

#include <optional>
#include <string>
#include <string_view>

// Local paths as percent-encoded bytes, as file URIs and the trash's
// information files carry them. Every byte but the unreserved ASCII letters,
// digits, "-", ".", "_", "~" and the "/" separator is written as %XX, so a
// name that is not UTF-8 keeps its exact bytes.

std::string PercentEncodePath(std::string_view strPath);
// The bytes of percent-encoded text; nothing when a "%" is not followed by
// two hexadecimal digits.
std::optional<std::string> PercentDecode(std::string_view strText);
// "file://" and the encoded absolute path.
std::string FileUriOfPath(std::string_view strPath);
// The local path of a file URI ("file:///p" or "file://localhost/p"),
// decoded to its bytes; nothing for any other URI (another scheme or host,
// a query or fragment, a bad escape, a path that is not absolute or holds
// a zero byte).
std::optional<std::string> PathOfFileUri(std::string_view strUri);
