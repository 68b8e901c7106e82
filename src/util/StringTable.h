#pragma once
// The program's user-visible texts by id. Every call returns its own copy, so any thread
// may ask.
#include <string>

// The text of id; empty when the table has none.
std::string LoadResString(unsigned id);
