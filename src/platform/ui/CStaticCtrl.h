#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

// A static text control: a label whose text may mark its key letter as a
// dialog template does ("Color &Resolution"). text() is the text as shown,
// without the marks; the marked letter is drawn underlined, as buttons and
// check boxes draw theirs. The label grabs no shortcut: the dialog gives
// the key its meaning (the next control takes the focus). A text set with
// QLabel::setText is drawn as QLabel draws it.
class CStaticCtrl : public QLabel {
public:
    CStaticCtrl(const QString& strMarked, QWidget* pParent = nullptr);

    // A new text, marks and all (SetDlgItemText).
    void SetMarkedText(const QString& strMarked);
    // A one-line text wider than the control is drawn whole in a smaller
    // size of the same font, never cut (a figure cut reads as another one).
    void SetShrinkToFit(bool bShrink);
    // The font the text is drawn in: the control's, or the smaller one that
    // fits.
    QFont GetFittedFont() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QString m_strMarked;
    bool m_bShrinkToFit = false;
};
