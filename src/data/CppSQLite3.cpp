#include "data/CppSQLite3.h"

#include "util/EventLog.h"

#include <utility>

namespace {

const char* CodeName(int code)
{
    switch (code) {
    case SQLITE_OK: return "SQLITE_OK";
    case SQLITE_ERROR: return "SQLITE_ERROR";
    case SQLITE_INTERNAL: return "SQLITE_INTERNAL";
    case SQLITE_PERM: return "SQLITE_PERM";
    case SQLITE_ABORT: return "SQLITE_ABORT";
    case SQLITE_BUSY: return "SQLITE_BUSY";
    case SQLITE_LOCKED: return "SQLITE_LOCKED";
    case SQLITE_NOMEM: return "SQLITE_NOMEM";
    case SQLITE_READONLY: return "SQLITE_READONLY";
    case SQLITE_INTERRUPT: return "SQLITE_INTERRUPT";
    case SQLITE_IOERR: return "SQLITE_IOERR";
    case SQLITE_CORRUPT: return "SQLITE_CORRUPT";
    case SQLITE_NOTFOUND: return "SQLITE_NOTFOUND";
    case SQLITE_FULL: return "SQLITE_FULL";
    case SQLITE_CANTOPEN: return "SQLITE_CANTOPEN";
    case SQLITE_PROTOCOL: return "SQLITE_PROTOCOL";
    case SQLITE_EMPTY: return "SQLITE_EMPTY";
    case SQLITE_SCHEMA: return "SQLITE_SCHEMA";
    case SQLITE_TOOBIG: return "SQLITE_TOOBIG";
    case SQLITE_CONSTRAINT: return "SQLITE_CONSTRAINT";
    case SQLITE_MISMATCH: return "SQLITE_MISMATCH";
    case SQLITE_MISUSE: return "SQLITE_MISUSE";
    case SQLITE_NOLFS: return "SQLITE_NOLFS";
    case SQLITE_AUTH: return "SQLITE_AUTH";
    case SQLITE_FORMAT: return "SQLITE_FORMAT";
    case SQLITE_RANGE: return "SQLITE_RANGE";
    case SQLITE_NOTADB: return "SQLITE_NOTADB";
    case SQLITE_ROW: return "SQLITE_ROW";
    case SQLITE_DONE: return "SQLITE_DONE";
    case CppSQLite3Exception::kOwnError: return "CPPSQLITE_ERROR";
    default: return "UNKNOWN_ERROR";
    }
}

[[noreturn]] void ThrowOwn(const char* detail)
{
    throw CppSQLite3Exception(CppSQLite3Exception::kOwnError, detail);
}

[[noreturn]] void ThrowSqlite(sqlite3* db, int code)
{
    throw CppSQLite3Exception(code, db ? sqlite3_errmsg(db) : "");
}

} // namespace

CppSQLite3Exception::CppSQLite3Exception(int code, const std::string& detail)
    : m_code(code)
    , m_message(FormatLogText("%s[%d]: %s", CodeName(code), code, detail.c_str()))
{
}

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool atEnd)
    : m_db(db)
    , m_statement(statement)
    , m_atEnd(atEnd)
{
}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : m_db(other.m_db)
    , m_statement(std::exchange(other.m_statement, nullptr))
    , m_atEnd(other.m_atEnd)
{
}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept
{
    if (this != &other) {
        Finalize();
        m_db = other.m_db;
        m_statement = std::exchange(other.m_statement, nullptr);
        m_atEnd = other.m_atEnd;
    }
    return *this;
}

bool CppSQLite3Query::IsEnd() const
{
    if (!m_statement)
        ThrowOwn("Null Virtual Machine pointer");
    return m_atEnd;
}

void CppSQLite3Query::NextRow()
{
    if (!m_statement)
        ThrowOwn("Null Virtual Machine pointer");
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_DONE) {
        m_atEnd = true;
    } else if (result != SQLITE_ROW) {
        sqlite3_reset(m_statement);
        ThrowSqlite(m_db, result);
    }
}

void CppSQLite3Query::CheckColumn(int column) const
{
    if (!m_statement)
        ThrowOwn("Null Virtual Machine pointer");
    if (column < 0 || column >= sqlite3_column_count(m_statement))
        ThrowOwn("Invalid field index requested");
}

bool CppSQLite3Query::IsNull(int column) const
{
    CheckColumn(column);
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

int CppSQLite3Query::GetInt(int column, int nullValue) const
{
    return IsNull(column) ? nullValue : sqlite3_column_int(m_statement, column);
}

int64_t CppSQLite3Query::GetInt64(int column, int64_t nullValue) const
{
    return IsNull(column) ? nullValue : sqlite3_column_int64(m_statement, column);
}

double CppSQLite3Query::GetFloat(int column, double nullValue) const
{
    return IsNull(column) ? nullValue : sqlite3_column_double(m_statement, column);
}

std::string CppSQLite3Query::GetText(int column, const std::string& nullValue) const
{
    if (IsNull(column))
        return nullValue;
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    const int length = sqlite3_column_bytes(m_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)) : nullValue;
}

void CppSQLite3Query::Finalize()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement&& other) noexcept
    : m_db(other.m_db)
    , m_statement(std::exchange(other.m_statement, nullptr))
{
}

CppSQLite3Statement::~CppSQLite3Statement()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

sqlite3_stmt* CppSQLite3Statement::Live()
{
    if (!m_statement)
        ThrowOwn("Null Virtual Machine pointer");
    return m_statement;
}

void CppSQLite3Statement::Check(int result)
{
    if (result != SQLITE_OK)
        ThrowSqlite(m_db, result);
}

void CppSQLite3Statement::Bind(int parameter, const std::string& value)
{
    Check(sqlite3_bind_text(Live(), parameter, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

void CppSQLite3Statement::Bind(int parameter, int value)
{
    Check(sqlite3_bind_int(Live(), parameter, value));
}

CppSQLite3Query CppSQLite3Statement::ExecQuery()
{
    sqlite3_stmt* statement = Live();
    m_statement = nullptr;
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW || result == SQLITE_DONE)
        return CppSQLite3Query(m_db, statement, result == SQLITE_DONE);
    sqlite3_finalize(statement);
    ThrowSqlite(m_db, result);
}

void CppSQLite3DB::Open(const std::string& path, const std::string& vfsName)
{
    Close();
    sqlite3* db = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, vfsName.empty() ? nullptr : vfsName.c_str());
    if (result != SQLITE_OK) {
        const CppSQLite3Exception error(result, db ? sqlite3_errmsg(db) : "");
        sqlite3_close(db);
        throw error;
    }
    m_db = db;
    try {
        Execute("PRAGMA temp_store = MEMORY");
        // Every read must pass the file layer: no memory-mapped pages.
        Execute("PRAGMA mmap_size = 0");
        const int timeout = sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
        if (timeout != SQLITE_OK)
            ThrowSqlite(m_db, timeout);
    } catch (...) {
        Close();
        throw;
    }
}

void CppSQLite3DB::Close()
{
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

sqlite3_stmt* CppSQLite3DB::Compile(const std::string& sql)
{
    if (!m_db)
        ThrowOwn("Database not open");
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr);
    if (result != SQLITE_OK)
        ThrowSqlite(m_db, result);
    return statement;
}

void CppSQLite3DB::Execute(const std::string& sql)
{
    Query(sql);
}

CppSQLite3Query CppSQLite3DB::Query(const std::string& sql)
{
    return CppSQLite3Statement(m_db, Compile(sql)).ExecQuery();
}

CppSQLite3Statement CppSQLite3DB::Prepare(const std::string& sql)
{
    return CppSQLite3Statement(m_db, Compile(sql));
}
