#include "platform/ShareReader.h"

#include <atomic>

namespace {

// The reader until a network layer exists: no share can be opened.
class CNullShareReader final : public IShareReader {
public:
    bool OpenPath(const std::string&) override { return false; }
    bool Next(CFolderEntry&) override { return false; }
    void Close() override {}
    bool IsOpen() const override { return false; }
    bool IsIncomplete() const override { return false; }
    CIdentity GetIdentity() const override { return CIdentity(); }
};

std::unique_ptr<IShareReader> CreateNullShareReader() {
    return std::make_unique<CNullShareReader>();
}

std::atomic<ShareReaderFactory> g_pFactory{&CreateNullShareReader};

} // namespace

std::unique_ptr<IShareReader> CreateShareReader() {
    return g_pFactory.load()();
}

void SetShareReaderFactory(ShareReaderFactory pFactory) {
    g_pFactory.store(pFactory != nullptr ? pFactory : &CreateNullShareReader);
}

bool IsNetworkPath(const std::string& strPath) {
    // Three or more separators stand for one, as the system reads them.
    return strPath.starts_with("//") && strPath.size() > 2 && strPath[2] != '/';
}

bool IsServerPath(const std::string& strPath) {
    return IsNetworkPath(strPath) && strPath.find('/', 2) == std::string::npos;
}
