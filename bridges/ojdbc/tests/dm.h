// The bridge through unixODBC's Driver Manager on H2 files, registered in
// private ini files; one Java VM serves the whole program.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ojdbctest {

const std::string& folder();

// The first record of a handle: SQLSTATE and text.
struct Diag {
    std::string state, text;
};
Diag diag(SQLSMALLINT type, SQLHANDLE h);

class Db : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Connects with a connection string; SQL_SUCCESS expected unless said.
    SQLRETURN connect(const std::string& in, SQLSMALLINT outMax = 0, std::string* out = nullptr);
    void exec(const std::string& sql);
    SQLHSTMT newStmt();

    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
};

} // namespace ojdbctest
