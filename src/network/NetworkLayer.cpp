/*
 * Builds one process-wide layer object on first use and registers it with the platform's network
 * hooks, directly or through two small adapter functions. Because the object is a function-local
 * static, repeated installs register the same instance and return it.
 */
#include "network/NetworkLayer.h"

#include "network/CNetworkLayer.h"
#include "network/CSmbShareReader.h"
#include "platform/NetworkAccess.h"
#include "platform/NetworkEnumerator.h"
#include "platform/ShareReader.h"
#include "platform/VolumeQuery.h"

namespace {

CNetworkLayer& Layer() {
    static CNetworkLayer layer;
    return layer;
}

std::unique_ptr<IFolderReader> CreateReader() {
    return std::make_unique<CSmbShareReader>(Layer());
}

bool QueryShareVolume(const std::string& strPath, CVolumeFigures& figures) {
    return Layer().QueryVolume(strPath, figures);
}

} // namespace

CNetworkLayer& InstallNetworkLayer() {
    CNetworkLayer& layer = Layer();
    SetNetworkEnumerator(&layer);
    SetNetworkAccess(&layer);
    SetShareReaderFactory(&CreateReader);
    SetNetworkVolumeQuery(&QueryShareVolume);
    return layer;
}
