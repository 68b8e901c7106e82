/*
 * Tests the CppSQLite3 wrapper against database files made directly with the sqlite3 C API. It
 * covers reading rows with defaults for NULL columns and binding values into prepared statements.
 * It also covers the "NAME[code]: message" texts that CppSQLite3Exception carries for misuse of
 * the wrapper and for SQLite failures.
 */
#include "data/CppSQLite3.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// A small plain database file made with SQLite itself.
std::string MakeDatabase(const std::string& folder, const char* sql)
{
    // The fixed name means one database per folder; each test makes its own ScopedTempDir.
    const std::string path = folder + "/plain.db";
    sqlite3* db = nullptr;
    // EXPECT rather than ASSERT, so the handle is still freed and closed on failure.
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return path;
}

template <typename Action>
std::string ThrownMessage(Action action)
{
    try {
        action();
    } catch (const CppSQLite3Exception& e) {
        // Only CppSQLite3Exception is caught; "<nothing thrown>" makes a missing throw fail the
        // comparison visibly.
        return e.GetMessage();
    }
    return "<nothing thrown>";
}

} // namespace

TEST(CppSQLite3, ReadsRowsWithNullDefaultsAndBoundValues)
{
    ScopedTempDir temp;
    const std::string path = MakeDatabase(temp.Path(), "CREATE TABLE t(a INTEGER, b REAL, c TEXT);"
                                                       "INSERT INTO t VALUES(1, 2.5, 'one');"
                                                       "INSERT INTO t VALUES(NULL, NULL, NULL);"
                                                       "INSERT INTO t VALUES(3, 0, 'it''s');");
    CppSQLite3DB db;
    db.Open(path);
    CppSQLite3Query query = db.Query("SELECT a, b, c FROM t ORDER BY rowid");
    ASSERT_FALSE(query.IsEnd());
    EXPECT_EQ(query.GetInt(0), 1);
    EXPECT_DOUBLE_EQ(query.GetFloat(1), 2.5);
    EXPECT_EQ(query.GetText(2), "one");
    query.NextRow();
    EXPECT_TRUE(query.IsNull(0));
    // The default is returned because the column is NULL; it is ignored for non-NULL values.
    EXPECT_EQ(query.GetInt(0, -7), -7);
    EXPECT_DOUBLE_EQ(query.GetFloat(1, 9.5), 9.5);
    EXPECT_EQ(query.GetText(2, "none"), "none");
    query.NextRow();
    // The third row, then past the end.
    query.NextRow();
    EXPECT_TRUE(query.IsEnd());

    // Outside values are bound, so quotes in them never change the statement.
    for (const char* value : {"it's", "x' OR '1'='1"}) {
        CppSQLite3Statement statement = db.Prepare("SELECT count(*) FROM t WHERE c = ?");
        statement.Bind(1, value);
        CppSQLite3Query count = statement.ExecQuery();
        // Only "it's" matches the stored 'it''s'; the quoted OR text matches no row.
        EXPECT_EQ(count.GetInt(0), std::string(value) == "it's" ? 1 : 0) << value;
    }
}

TEST(CppSQLite3, FailuresThrowNamedCodes)
{
    ScopedTempDir temp;
    const std::string path = MakeDatabase(temp.Path(), "CREATE TABLE t(a);");
    CppSQLite3DB db;
    EXPECT_EQ(ThrownMessage([&] { db.Query("SELECT 1"); }), "CPPSQLITE_ERROR[1000]: Database not open");
    // Opening a missing file fails rather than creating one, and leaves the database closed.
    EXPECT_EQ(ThrownMessage([&] { db.Open(temp.Path() + "/missing.db"); }).rfind("SQLITE_CANTOPEN[14]: ", 0), 0u);
    EXPECT_FALSE(db.IsOpen());

    db.Open(path);
    EXPECT_EQ(ThrownMessage([&] { db.Query("SELECT * FROM nowhere"); }), "SQLITE_ERROR[1]: no such table: nowhere");
    // Writes fail, as the wrapper opens files read-only.
    EXPECT_EQ(ThrownMessage([&] { db.Query("INSERT INTO t VALUES(1)"); }).rfind("SQLITE_READONLY[8]: ", 0), 0u)
        << "opened read-only";

    CppSQLite3Query query = db.Query("SELECT a FROM t");
    EXPECT_EQ(ThrownMessage([&] { query.GetInt(1); }), "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    query.Finalize();
    // After Finalize the query has no statement left to step.
    EXPECT_EQ(ThrownMessage([&] { query.IsEnd(); }), "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
}

TEST(CppSQLite3, AFileThatIsNoDatabaseFailsOnTheFirstQuery)
{
    ScopedTempDir temp;
    const std::string path = temp.Path() + "/garbage.db";
    std::ofstream(path) << std::string(4096, 'x');
    CppSQLite3DB db;
    // Open and Query share one lambda, so the message is checked whichever of them throws.
    EXPECT_EQ(ThrownMessage([&] {
                  db.Open(path);
                  db.Query("SELECT count(*) FROM sqlite_master");
              }),
              "SQLITE_NOTADB[26]: file is not a database");
}
