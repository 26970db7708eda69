/*
 * Remembers the three locale variables before overwriting them and restores them on destruction,
 * pairing each saved value with its name by index in kNames.
 */
#include "support/CLocaleVariables.h"

#include <cstdlib>
#include <iterator>

namespace {

constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

void SetVariable(const char* pszName, const char* pszValue) {
    if (pszValue != nullptr) {
        ::setenv(pszName, pszValue, 1);
    } else {
        ::unsetenv(pszName);
    }
}

} // namespace

CLocaleVariables::CLocaleVariables(const char* pszAll, const char* pszMessages,
                                   const char* pszLang) {
    for (const char* pszName : kNames) {
        const char* pszOld = std::getenv(pszName);
        // Copied into a string, since a later setenv may invalidate getenv's pointer; nullopt
        // keeps an unset variable apart from an empty one.
        m_old.push_back(pszOld != nullptr ? std::optional<std::string>(pszOld) : std::nullopt);
    }
    SetVariable("LC_ALL", pszAll);
    SetVariable("LC_MESSAGES", pszMessages);
    SetVariable("LANG", pszLang);
}

CLocaleVariables::~CLocaleVariables() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
        SetVariable(kNames[i], m_old[i] ? m_old[i]->c_str() : nullptr);
    }
}
