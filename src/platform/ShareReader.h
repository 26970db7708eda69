#pragma once

#include "platform/IShareReader.h"

#include <memory>

// Readers of the folders of network shares ("//server/share/..."), which are
// never opened as local paths. Until a network layer installs a factory, a
// share opens nothing, so it is listed with zero figures.
using ShareReaderFactory = std::unique_ptr<IShareReader> (*)();

std::unique_ptr<IShareReader> CreateShareReader();
// Installs a factory (null restores the reader that opens nothing).
void SetShareReaderFactory(ShareReaderFactory pFactory);

// Whether a path names a network share or a folder of one: it starts with
// two separators. The local file tree reads such a path as "/...", so local
// access refuses it.
bool IsNetworkPath(const std::string& strPath);
