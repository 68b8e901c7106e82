#pragma once
// Case-blind comparison of the database's texts (module names, set names, units, read types).
// Only ASCII letters fold, so the result never depends on the user's locale.
#include <string_view>

bool EqualsNoCase(std::string_view a, std::string_view b);
// Negative, 0 or positive as a orders before, with or after b when letter case is ignored.
int CompareNoCase(std::string_view a, std::string_view b);
