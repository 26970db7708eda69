/*
 * Copies a field byte by byte, escaping the separators; doubling the backslash keeps a literal
 * backslash followed by "t" distinct from an escaped tab.
 */
#include "listchart/FieldEscape.h"

std::string EscapeField(std::string_view strField) {
    std::string strOut;
    strOut.reserve(strField.size());
    for (char c : strField) {
        switch (c) {
        case '\\':
            strOut += "\\\\";
            break;
        case '\t':
            strOut += "\\t";
            break;
        case '\r':
            strOut += "\\r";
            break;
        case '\n':
            strOut += "\\n";
            break;
        default:
            strOut += c;
            break;
        }
    }
    return strOut;
}
