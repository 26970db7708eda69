#pragma once

#include "listchart/CExportSettings.h"

#include <span>

class CRegistryKey;
class CTormavenDlg;

// The main window's options as the settings file holds them. Every value
// is one row of a table: its name, its place in the writing order, and one
// exchange that reads it into its holder (with the holder's value as the
// default, and the steps that follow that read) or writes it from there.
// A new value is one new row. The rows stand in the reading order.
class CSettingsRecord {
public:
    // The key of the program's settings.
    static constexpr const char* kKeyPath = kSettingsKeyPath;

    // Reads every value in the reading order.
    static void Read(const CRegistryKey& key, CTormavenDlg& dlg);
    // Writes every value in the writing order.
    static void Write(CRegistryKey& key, CTormavenDlg& dlg);

private:
    class CExchange;
    struct CValue {
        const char* pszName;
        int nWriteOrder;
        void (*pfnExchange)(CExchange& x, CTormavenDlg& dlg);
    };
    static std::span<const CValue> Values();
};
