#pragma once
// A thin C++ layer over SQLite for the read-only parameter database: a connection, prepared
// statements with bound values, and a forward-only query. Failures throw CppSQLite3Exception.
#include <sqlite3.h>

#include <cstdint>
#include <string>

class CppSQLite3Exception
{
public:
    // The code of errors found by this layer itself.
    static const int kOwnError = 1000;

    CppSQLite3Exception(int code, const std::string& detail);

    int GetCode() const { return m_code; }
    // "<code name>[<code>]: <detail>"
    const std::string& GetMessage() const { return m_message; }

private:
    int m_code;
    std::string m_message;
};

class CppSQLite3Query
{
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool atEnd);
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    ~CppSQLite3Query() { Finalize(); }

    bool IsEnd() const;
    void NextRow();
    int GetInt(int column, int nullValue = 0) const;
    int64_t GetInt64(int column, int64_t nullValue = 0) const;
    double GetFloat(int column, double nullValue = 0.0) const;
    std::string GetText(int column, const std::string& nullValue = std::string()) const;
    bool IsNull(int column) const;
    void Finalize();

private:
    void CheckColumn(int column) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    bool m_atEnd = true;
};

class CppSQLite3Statement
{
public:
    CppSQLite3Statement(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement) {}
    CppSQLite3Statement(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement(const CppSQLite3Statement&) = delete;
    CppSQLite3Statement& operator=(const CppSQLite3Statement&) = delete;
    ~CppSQLite3Statement();

    // Parameters count from 1, as in SQLite.
    void Bind(int parameter, const std::string& value);
    void Bind(int parameter, int value);
    // Runs the statement; the query takes the statement over.
    CppSQLite3Query ExecQuery();

private:
    sqlite3_stmt* Live();
    void Check(int result);

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
};

class CppSQLite3DB
{
public:
    CppSQLite3DB() = default;
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    ~CppSQLite3DB() { Close(); }

    // Opens the file read-only through the named file layer (the default one when empty), keeps
    // temporary storage in memory and waits up to the busy time-out for locks.
    void Open(const std::string& path, const std::string& vfsName = std::string());
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    CppSQLite3Query Query(const std::string& sql);
    CppSQLite3Statement Prepare(const std::string& sql);

private:
    sqlite3_stmt* Compile(const std::string& sql);
    void Execute(const std::string& sql);

    sqlite3* m_db = nullptr;
    int m_busyTimeoutMs = 60000;
};
