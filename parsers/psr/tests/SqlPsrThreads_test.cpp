// Facades on eight threads parse, list and rewrite at once through the one
// shared set of parser objects; they are freed with the last facade.
#include "SqlPsr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SqlPsrThreads, EightThreadsGetTheirOwnResults)
{
    constexpr int kThreads = 8;
    // Facades are made and destroyed on this thread only.
    std::vector<std::unique_ptr<SqlPsr>> facades;
    for (int i = 0; i < kThreads; ++i)
        facades.push_back(std::make_unique<SqlPsr>());
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            SqlPsr& psr = *facades[static_cast<size_t>(t)];
            const std::string lib = "L" + std::to_string(t);
            const std::string sql = "select a from " + lib + "/t" + std::to_string(t) + " where b in (select c from x/u)";
            for (int round = 0; round < 200; ++round) {
                CStringArray libraries, tables;
                CString result;
                if (psr.parseAndListTableReferences(sql.c_str(), libraries, tables) != 0 || libraries.GetSize() != 2 ||
                    libraries.GetAt(0) != lib.c_str())
                    ++failures[static_cast<size_t>(t)];
                if (psr.parseAndUpdateLibraries(sql.c_str(), lib.c_str(), "NEW", result) != 0 ||
                    result != ("SELECT A FROM NEW/T" + std::to_string(t) + " WHERE B IN ( SELECT C FROM X/U )").c_str())
                    ++failures[static_cast<size_t>(t)];
                psr = (round % 2 ? "select" : sql.c_str());
                if (psr.getError() != (round % 2 ? 2 : 0))
                    ++failures[static_cast<size_t>(t)];
                (void)psr.yy_get_syntax_error_message();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[static_cast<size_t>(t)], 0) << "thread " << t;
    facades.clear();
    // The parser objects went with the last facade; a new one makes them again.
    SqlPsr again("select a from t");
    EXPECT_EQ(again.getError(), 0);
    EXPECT_STREQ(again.yy_get_syntax_error_message(), "");
}

} // namespace
