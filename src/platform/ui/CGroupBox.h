#pragma once

#include <QString>
#include <QWidget>

// A group box: an etched frame over the whole control whose top edge runs
// through the middle of the first text line, and the text on the face
// colour, one average character in from the left, interrupting the edge.
// The text may mark its key letter ("&Palette"), which is drawn underlined.
class CGroupBox : public QWidget {
public:
    CGroupBox(const QString& strMarked, QWidget* pParent = nullptr);

    // The text as shown, without the marks.
    QString GetText() const;
    void SetText(const QString& strMarked);
    // The etched frame's outer rectangle in the control's coordinates.
    QRect GetFrameRect() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QString m_strMarked;
};
