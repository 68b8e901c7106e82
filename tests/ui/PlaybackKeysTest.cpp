/*
 * Checks, row by row, that a Qt key press becomes the two numbers the playback keys are looked up
 * by, and whether Shift counts as held. Each row builds a QKeyEvent from a key, its modifiers and
 * its typed text, then compares VirtualKeyCode, CharacterOrKeyCode and IsShiftDown with the
 * expected values. The rows show the pattern: a letter keeps one key code with or without Shift,
 * while its character code follows the typed case. Keys that type no text give the same number for
 * both codes, and keypad keys get key codes of their own.
 */
#include "views/PlaybackKeys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

// One key press: the key code the container, list and tree hand on, and the character code the
// chart hands on, for the same press.
TEST(PlaybackKeysTest, KeyPressesBecomeTheCodesOfThePlaybackKeyTable)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int keyCode;
        int characterOrKeyCode;
        bool shift;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    // Alt, alone or with Shift, and keys outside the table give 0 for both codes; IsShiftDown
    // still reports Shift under Alt, as the last row shows.
    const Case cases[] = {
        {Qt::Key_P, none, "p", 80, 112, false},      {Qt::Key_P, shift, "P", 80, 80, true},
        {Qt::Key_F1, none, "", 112, 112, false},     {Qt::Key_F1, shift, "", 112, 112, true},
        {Qt::Key_Space, none, " ", 32, 32, false},   {Qt::Key_PageUp, none, "", 33, 33, false},
        {Qt::Key_PageDown, shift, "", 34, 34, true}, {Qt::Key_End, none, "", 35, 35, false},
        {Qt::Key_Home, none, "", 36, 36, false},     {Qt::Key_Left, shift, "", 37, 37, true},
        {Qt::Key_Right, none, "", 39, 39, false},    {Qt::Key_Insert, none, "", 45, 45, false},
        {Qt::Key_Plus, shift, "+", 187, 43, true},   {Qt::Key_Equal, none, "=", 187, 61, false},
        {Qt::Key_Minus, none, "-", 189, 45, false},  {Qt::Key_Underscore, shift, "_", 189, 95, true},
        {Qt::Key_Plus, keypad, "+", 107, 43, false}, {Qt::Key_Minus, keypad, "-", 109, 45, false},
        {Qt::Key_5, keypad, "5", 101, 53, false},    {Qt::Key_Asterisk, keypad | shift, "*", 106, 42, true},
        {Qt::Key_W, none, "w", 87, 119, false},      {Qt::Key_F, none, "f", 70, 102, false},
        {Qt::Key_S, shift, "S", 83, 83, true},       {Qt::Key_D, none, "d", 68, 100, false},
        {Qt::Key_VolumeUp, none, "", 0, 0, false},
        {Qt::Key_F, alt, "f", 0, 0, false}, // Alt+F opens the File menu, it does not fast forward
        {Qt::Key_P, alt | shift, "P", 0, 0, true},
    };
    for (const Case& c : cases) {
        // The text goes into the event so that CharacterOrKeyCode has a typed character to return;
        // in every row with empty text, both codes are equal.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
        const std::string name = std::string("key 0x") + std::to_string(c.key) + " \"" + c.text + "\"";
        EXPECT_EQ(VirtualKeyCode(event), c.keyCode) << name;
        EXPECT_EQ(CharacterOrKeyCode(event), c.characterOrKeyCode) << name;
        EXPECT_EQ(IsShiftDown(event), c.shift) << name;
    }
}
