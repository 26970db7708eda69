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

// Whether a path names a network server, share or folder of one: it starts
// with exactly two separators and a name. The local file tree reads such a
// path as "/...", so local access refuses it; three or more separators are
// a local path ("///x" is "/x"), as the system reads them.
bool IsNetworkPath(const std::string& strPath);
// Whether a network path names a server alone ("//server"), no share.
bool IsServerPath(const std::string& strPath);
