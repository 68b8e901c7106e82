#pragma once
// Start-up of the parameter database: the storage keys come from the key file in the program's
// data folder, then "diags.dbe" there opens read-only through the masking layer.
#include <string>

class CDiagDB;

// False, with an Error line in the event log, when the keys or the database cannot be used.
bool OpenParameterDatabase(CDiagDB& database, const std::string& programDataFolder);
