// Shared pieces of the Driver Manager tests against the stand-in: SQL text
// as ODBC takes it, and a demo-library table that lives for one test.
#pragma once

#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stmttest {

inline SQLCHAR* Sql(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

// A table in the demo library for the test, dropped at its end.
class ScratchTable {
public:
    ScratchTable(Session& session, const std::string& name, const std::string& columns)
        : session_(session), name_("KVDEMO." + name)
    {
        session_.RunOnce("DROP TABLE " + name_);
        std::vector<Diagnostic> diagnostics;
        EXPECT_EQ(session_.RunOnce("CREATE TABLE " + name_ + " (" + columns + ")", &diagnostics), SQL_SUCCESS)
            << Describe(diagnostics);
    }
    ~ScratchTable() { session_.RunOnce("DROP TABLE " + name_); }
    const std::string& name() const { return name_; }

private:
    Session& session_;
    std::string name_;
};

} // namespace stmttest
