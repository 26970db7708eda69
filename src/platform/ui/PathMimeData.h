#pragma once

#include <memory>
#include <optional>
#include <string>

class QMimeData;

// A local path on the clipboard or in a drag, by its bytes: text/uri-list
// holds its percent-encoded file URI, text/plain the path's own bytes, so
// that a name that is not UTF-8 is kept exactly.
std::unique_ptr<QMimeData> MakePathMimeData(const std::string& strPath);

// The local path of a text/uri-list that holds exactly one file URI (its
// comment lines aside), decoded from the URI's bytes; nothing for no URI,
// several, or one that is not a local file.
std::optional<std::string> SingleLocalPath(const QMimeData& mime);
