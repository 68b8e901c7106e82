#include "views/PlaybackKeys.h"

#include <QKeyEvent>

namespace {

struct KeyCodeRow
{
    int qtKey;
    int code;
};

// Keys whose code is not their character.
constexpr KeyCodeRow kKeyCodes[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},     {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},     {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},        {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},     {Qt::Key_Up, 38},       {Qt::Key_Right, 39},      {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},   {Qt::Key_Semicolon, 186}, {Qt::Key_Plus, 187},
    {Qt::Key_Equal, 187},   {Qt::Key_Comma, 188},   {Qt::Key_Minus, 189},     {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},  {Qt::Key_Slash, 191},
};

// The keypad's keys have codes of their own.
constexpr KeyCodeRow kKeypadCodes[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109}, {Qt::Key_Period, 110}, {Qt::Key_Slash, 111},
};

} // namespace

int VirtualKeyCode(const QKeyEvent& event)
{
    // Alt chords belong to the menus (Alt+F opens the File menu): they are no playback keys.
    if (event.modifiers() & Qt::AltModifier)
        return 0;
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        for (const KeyCodeRow& row : kKeypadCodes)
            if (row.qtKey == key)
                return row.code;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    for (const KeyCodeRow& row : kKeyCodes)
        if (row.qtKey == key)
            return row.code;
    return 0;
}

int CharacterOrKeyCode(const QKeyEvent& event)
{
    if (event.modifiers() & Qt::AltModifier)
        return 0;
    const QString text = event.text();
    if (text.size() == 1) {
        const ushort character = text.at(0).unicode();
        if (character >= 32 && character < 127)
            return character;
    }
    return VirtualKeyCode(event);
}

bool IsShiftDown(const QKeyEvent& event)
{
    return event.modifiers() & Qt::ShiftModifier;
}
