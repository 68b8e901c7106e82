#include "views/SmartTextBox.h"

int CSmartTextBox::Draw(QPainter& painter, QRect& box, const QString& text, const QString& face, int minimumHeight,
                        int flags)
{
    if (text != m_text || box.size() != m_boxSize || face != m_face || minimumHeight != m_minimumHeight ||
        flags != m_flags) {
        m_fit = SmartTextMeasure(box, text, face, minimumHeight, flags);
        m_text = text;
        m_boxSize = box.size();
        m_face = face;
        m_minimumHeight = minimumHeight;
        m_flags = flags;
    }
    SmartTextDrawFitted(painter, box, text, face, flags, m_fit);
    return m_fit.fontHeight;
}
