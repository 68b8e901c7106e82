#pragma once
// The masking layer under SQLite: a file-system shim over SQLite's default file system
// ("unix") that deciphers every byte read from the masked parameter database, so that SQLite
// itself sees a plain database.
//
// It serves the main database file only, always read-only (a read-write request is opened
// read-only); SQLite must keep its temporary storage in memory (PRAGMA temp_store = MEMORY), as
// any other file is refused. Its file methods are of version 1, without memory mapping, so
// every read passes the masking. Reads may start and end anywhere in the file. A file that
// does not decipher to an SQLite header under the installed storage keys (a plain database,
// one masked under other keys, an empty file) fails to open with SQLITE_NOTADB, "file is not
// a database", and an Error line in the event log.
//
// Use: RegisterMaskVfs(), then sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, kMaskVfsName).

extern const char* const kMaskVfsName;

// Registers the layer with SQLite (once, from any thread, not as the default file system).
// False when SQLite has no "unix" file system or refuses the registration.
bool RegisterMaskVfs();
