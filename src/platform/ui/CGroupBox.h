#pragma once

#include <QString>
#include <QWidget>

// A group box: an etched frame over the whole control whose top edge runs
// through the middle of the first text line, and the text on the face
// colour, one average character in from the left, interrupting the edge.
class CGroupBox : public QWidget {
public:
    CGroupBox(const QString& strText, QWidget* pParent = nullptr);

    const QString& GetText() const { return m_strText; }
    void SetText(const QString& strText);
    // The etched frame's outer rectangle in the control's coordinates.
    QRect GetFrameRect() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QString m_strText;
};
