#pragma once

// The set of resources the program shows: the string table, the menu and the
// dialog templates exist in English and in Japanese with the same ids.
enum class ResourceLanguage {
    English,
    Japanese,
};

// The set the locale asks for: the first of LC_ALL, LC_MESSAGES and LANG that
// is set and not empty decides; a value beginning with "ja" is Japanese,
// anything else (or none at all) English.
ResourceLanguage LanguageFromLocale();

// The set that GetResourceString and RegisterResources use; English until
// it is changed. Chosen once at start-up, before any window exists.
ResourceLanguage GetResourceLanguage();
void SetResourceLanguage(ResourceLanguage nLanguage);
