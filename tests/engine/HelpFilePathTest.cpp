#include "engine/HelpFilePath.h"

#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// The file name of a module as the system gives it: the program's own
// link for null, the loader's name for a library.
std::string ModuleFile(const void* pModule) {
    if (pModule == nullptr) {
        char szPath[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", szPath, sizeof szPath);
        return n > 0 ? std::string(szPath, static_cast<size_t>(n)) : std::string();
    }
    Dl_info info;
    if (::dladdr(pModule, &info) == 0 || info.dli_fname == nullptr) {
        return std::string();
    }
    return info.dli_fname;
}

// The help file lies beside the module and takes its name: the extension
// is replaced (the C library's libc.so.6 gives libc.so.hlp), a name without
// one gets ".hlp" appended (the test program's own name has none).
TEST(HelpFilePath, BesideTheModuleWithTheExtensionReplaced) {
    struct Case {
        const void* pModule;
        const char* pszExpectedName;
    };
    const std::string strOwn = ModuleFile(nullptr);
    ASSERT_FALSE(strOwn.empty());
    const std::string strOwnName = strOwn.substr(strOwn.rfind('/') + 1);
    ASSERT_EQ(strOwnName.find('.'), std::string::npos) << strOwnName;
    const std::string strOwnHelp = strOwnName + ".hlp";
    const Case cases[] = {
        {nullptr, strOwnHelp.c_str()},
        {stdout, "libc.so.hlp"},
    };
    for (const Case& c : cases) {
        const std::string strModule = ModuleFile(c.pModule);
        ASSERT_FALSE(strModule.empty());
        const std::string strFolder = strModule.substr(0, strModule.rfind('/'));
        EXPECT_EQ(GetHelpFilePath(c.pModule), strFolder + "/" + c.pszExpectedName);
    }
}

} // namespace
