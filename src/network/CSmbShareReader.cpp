#include "network/CSmbShareReader.h"

#include "platform/ShareReader.h"

CSmbShareReader::CSmbShareReader(CNetworkLayer& layer) : m_layer(layer) {}

bool CSmbShareReader::OpenPath(const std::string& strPath) {
    Close();
    if (!IsNetworkPath(strPath)) {
        return false;
    }
    m_bOpen = m_layer.ListFolder(strPath, m_entries, m_identity);
    return m_bOpen;
}

bool CSmbShareReader::Next(CFolderEntry& entry) {
    if (!m_bOpen || m_nNext >= m_entries.size()) {
        return false;
    }
    const CNetworkLayer::CShareEntry& shareEntry = m_entries[m_nNext++];
    entry.strName = shareEntry.strName;
    entry.bFolder = shareEntry.bFolder;
    entry.bMountPoint = false;
    entry.bLink = shareEntry.bLink;
    entry.nSize = shareEntry.nSize;
    entry.nInode = shareEntry.nInode;
    return true;
}

void CSmbShareReader::Close() {
    m_entries.clear();
    m_identity = CIdentity();
    m_nNext = 0;
    m_bOpen = false;
}
