/*
 * In-place colour editor of a grid cell: it starts with the cell's colour and default, keeps plain
 * arrow and page keys to itself, and names the keys that end an edit.
 */
#include "dialogs/SelInPlaceColorPicker.h"

#include <QKeyEvent>

namespace {

bool IsArrowOrPageKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

} // namespace

CSelInPlaceColorPicker::CSelInPlaceColorPicker(QWidget* parent, COLORREF color, COLORREF defaultColor)
    : CColorPickerButton(parent)
    , m_openingColor(color)
{
    SetColor(color);
    SetDefaultColor(defaultColor);
    // StrongFocus lets the editor take the keyboard focus from both Tab and a click, so it
    // receives key presses.
    setFocusPolicy(Qt::StrongFocus);
}

bool CSelInPlaceColorPicker::EndsEdit(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    // Arrow and page keys end the edit only when Ctrl is held.
    default: return IsArrowOrPageKey(key) && (modifiers & Qt::ControlModifier);
    }
}

void CSelInPlaceColorPicker::keyPressEvent(QKeyEvent* event)
{
    // All arrow and page keys stop here, whatever the modifiers; only EndsEdit tells the Ctrl ones
    // apart.
    if (IsArrowOrPageKey(event->key())) {
        event->accept();
        return;
    }
    CColorPickerButton::keyPressEvent(event);
}
