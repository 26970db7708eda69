#pragma once

#include <QString>

class QWidget;

// Control texts with the resources' mnemonic marks: "&" before the letter
// that is the control's key, "&&" for an ampersand.

// The text as it is shown, without the marks ("Color &Resolution" →
// "Color Resolution"; "a&&b" → "a&b"; a trailing "&" stays).
QString WithoutMnemonicMarks(const QString& strText);
// Whether a letter of the text is marked as the key.
bool HasMnemonic(const QString& strText);
// The text flags that draw a marked text with its key letter underlined,
// as the widget's style underlines those of buttons and check boxes.
int MnemonicTextFlags(const QWidget* pWidget);
