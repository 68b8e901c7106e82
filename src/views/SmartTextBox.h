#pragma once
// One row of text that a gauge draws with SmartTextDraw at every repaint: it remembers the font
// height its text was last fitted with, so that a row whose text and box stay the same is
// drawn without being measured again.
#include "views/SmartTextDraw.h"

#include <QRect>
#include <QString>

class QPainter;

class CSmartTextBox
{
public:
    // As SmartTextDraw.
    int Draw(QPainter& painter, QRect& box, const QString& text, const QString& face, int minimumHeight, int flags);

private:
    QString m_text;
    QSize m_boxSize;
    QString m_face;
    int m_minimumHeight = -1;
    int m_flags = 0;
    SmartTextFit m_fit;
};
