#include "network/NetworkLayer.h"

#include "network/CNetworkLayer.h"
#include "network/CSmbShareReader.h"
#include "platform/NetworkAccess.h"
#include "platform/NetworkEnumerator.h"
#include "platform/ShareReader.h"
#include "platform/VolumeQuery.h"

namespace {

// Never destroyed: at the process's end its SMB thread may be waiting for a
// server that does not answer, and the end must not wait for the network;
// nor may its destructor run on that thread, should the library end the
// process from there.
CNetworkLayer& Layer() {
    static CNetworkLayer* const pLayer = new CNetworkLayer;
    return *pLayer;
}

std::unique_ptr<IShareReader> CreateReader() {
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
