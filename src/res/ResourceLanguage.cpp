/*
 * Keeps the chosen resource language in one process-wide variable and can work out a language from
 * the environment. LanguageFromLocale only returns its answer; the caller must pass it to
 * SetResourceLanguage. The variable has no lock, so set it before other threads read it.
 */
#include "res/ResourceLanguage.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

ResourceLanguage g_nLanguage = ResourceLanguage::English;

} // namespace

ResourceLanguage LanguageFromLocale() {
    for (const char* pszName : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* pszValue = std::getenv(pszName);
        if (pszValue != nullptr && *pszValue != '\0') {
            // Two characters decide, so ja_JP.UTF-8 is Japanese, while LC_ALL=C ends the search as
            // English even if LANG is ja_JP.
            return std::strncmp(pszValue, "ja", 2) == 0 ? ResourceLanguage::Japanese
                                                        : ResourceLanguage::English;
        }
    }
    return ResourceLanguage::English;
}

ResourceLanguage GetResourceLanguage() {
    return g_nLanguage;
}

void SetResourceLanguage(ResourceLanguage nLanguage) {
    g_nLanguage = nLanguage;
}
