#pragma once

#include "network/CNetworkLayer.h"
#include "platform/IShareReader.h"

#include <string>
#include <vector>

// Reads a folder of a share through the network layer: the whole listing
// (names, kinds, sizes and file ids) and the folder's identity come in one
// round trip when the folder is opened, and Next hands the entries out. A
// wait for the network ends as soon as the calling thread's network wait
// check says to stop; the folder then counts as not opened.
class CSmbShareReader final : public IShareReader {
public:
    explicit CSmbShareReader(CNetworkLayer& layer);

    bool OpenPath(const std::string& strPath) override;
    bool Next(CFolderEntry& entry) override;
    void Close() override;
    bool IsOpen() const override { return m_bOpen; }
    bool IsIncomplete() const override { return false; }
    CIdentity GetIdentity() const override { return m_identity; }

private:
    CNetworkLayer& m_layer;
    std::vector<CNetworkLayer::CShareEntry> m_entries;
    CIdentity m_identity;
    size_t m_nNext = 0;
    bool m_bOpen = false;
};
