#pragma once
// Parameter databases for the tests: built from SQL in the test, then masked with the
// program's own masking code under the test keys, as the shipped database is.
#include "TestSupport.h"
#include "util/MaskIo.h"
#include "util/MaskVfs.h"
#include "util/TestStorageKeys.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

// The tables and columns the program reads, without the shipped database's constraints.
const char* const kTestSchema =
    "CREATE TABLE Version (DATE TEXT);"
    "CREATE TABLE Parameters (Id INTEGER PRIMARY KEY, ModuleName TEXT, ParamAddr INTEGER, Acronym TEXT,"
    " AltAcronym TEXT DEFAULT '', Description TEXT DEFAULT '', Size INTEGER DEFAULT 1, Sign INTEGER DEFAULT 0,"
    " ModuleSection TEXT DEFAULT '', QuantityType TEXT DEFAULT 'UNM', Priority INTEGER DEFAULT 2,"
    " DefaultUnits TEXT DEFAULT '', ReadType TEXT, RavlAcronym TEXT DEFAULT '', SetName TEXT,"
    " Packed INTEGER DEFAULT 0, PackedSize INTEGER DEFAULT 0, BitSupport INTEGER DEFAULT 0);"
    "CREATE TABLE tblCalcPid (PID INTEGER, Expression TEXT);"
    "CREATE TABLE tblCalcPidVar (PID INTEGER, Variable TEXT, Source TEXT, SourceType TEXT DEFAULT '',"
    " DepMaskByte INTEGER DEFAULT 0, DepSupport INTEGER DEFAULT 1);"
    "CREATE TABLE param_to_conv (id INTEGER PRIMARY KEY, ParameterID INTEGER, Mask TEXT DEFAULT '0',"
    " Shift INTEGER DEFAULT 0, Description TEXT DEFAULT '', ConverterID INTEGER);"
    "CREATE TABLE converters (id INTEGER PRIMARY KEY, Offset REAL DEFAULT 0, Multiplier REAL DEFAULT 0,"
    " Divisor REAL DEFAULT 0, QuantityType TEXT DEFAULT 'UNM', Unit TEXT DEFAULT '', StateLow INTEGER,"
    " StateHigh INTEGER, Display TEXT, Alternate_Display TEXT, Latch INTEGER DEFAULT 0,"
    " Alternate_Description TEXT, FromValue REAL, ToValue REAL);"
    "CREATE TABLE vins (Pattern TEXT, Year TEXT, Make TEXT, Model TEXT);";

// Runs SQL into a new plain database file.
inline void WritePlainDatabase(const std::string& path, const std::string& sql)
{
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << message;
}

// A masked database made from SQL in a temporary folder, readable through the masking layer
// under the test keys.
class MaskedTestDatabase
{
public:
    explicit MaskedTestDatabase(const std::string& sql, const CStorageKeys& keys = TestStorageKeys())
    {
        InstallTestStorageKeys();
        EXPECT_TRUE(RegisterMaskVfs());
        const std::string plain = m_folder.Path() + "/plain.db";
        m_path = m_folder.Path() + "/diags.dbe";
        WritePlainDatabase(plain, sql);
        std::string error;
        EXPECT_TRUE(MaskDatabaseFile(plain, m_path, keys, error)) << error;
    }

    const std::string& Path() const { return m_path; }
    const std::string& Folder() const { return m_folder.Path(); }

private:
    ScopedTempDir m_folder;
    std::string m_path;
};
