#pragma once

#include <optional>
#include <string>
#include <vector>

// Sets LC_ALL, LC_MESSAGES and LANG for one test (null: unset) and puts back what they were
// when the object goes away.
class CLocaleVariables {
public:
    CLocaleVariables(const char* pszAll, const char* pszMessages, const char* pszLang);
    CLocaleVariables(const CLocaleVariables&) = delete;
    CLocaleVariables& operator=(const CLocaleVariables&) = delete;
    ~CLocaleVariables();

private:
    std::vector<std::optional<std::string>> m_old;
};
