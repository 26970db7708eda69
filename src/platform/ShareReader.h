#pragma once

#include "platform/IFolderReader.h"

#include <functional>
#include <memory>

// Readers of the folders of network shares ("//server/share/..."), which are
// never opened as local paths. Until a network layer installs a factory, a
// share opens nothing, so it is listed with zero figures.
using ShareReaderFactory = std::unique_ptr<IFolderReader> (*)();

std::unique_ptr<IFolderReader> CreateShareReader();
// Installs a factory (null restores the reader that opens nothing).
void SetShareReaderFactory(ShareReaderFactory pFactory);

// A reader whose waits on the network end as soon as fnContinue returns
// false (a calculation's stop); the reading then fails. Made by the
// cancellable factory when one is installed, else by the plain one.
using ShareReaderContinue = std::function<bool()>;
using CancellableShareReaderFactory =
    std::unique_ptr<IFolderReader> (*)(const ShareReaderContinue& fnContinue);
std::unique_ptr<IFolderReader> CreateShareReader(const ShareReaderContinue& fnContinue);
// Installs a cancellable factory (null: none, the plain factory serves).
void SetCancellableShareReaderFactory(CancellableShareReaderFactory pFactory);

// Whether a path names a network share or a folder of one: it starts with
// two separators. The local file tree reads such a path as "/...", so local
// access refuses it.
bool IsNetworkPath(const std::string& strPath);
