#pragma once
// The playback keys are matched by number: the chart hands on character codes, the other views
// key codes, and one table serves both (so 112 is "p" as a character and F1 as a key). Qt
// reports neither number, so key presses are translated here explicitly.
class QKeyEvent;

// The key code of the pressed key (letters as their capitals, digits as their characters,
// F1 = 112, the plus and minus keys 187 and 189); 0 for a key without one and for any key
// held with Alt.
int VirtualKeyCode(const QKeyEvent& event);
// The character the key types when it types one printable character, else its key code.
int CharacterOrKeyCode(const QKeyEvent& event);
// Either Shift key is held.
bool IsShiftDown(const QKeyEvent& event);
