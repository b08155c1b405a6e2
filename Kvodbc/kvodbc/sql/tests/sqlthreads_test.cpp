// Parses in several threads at once: every front end gets its own trees and
// its own syntax-error text.
#include "sqlpsr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Job {
    std::string in;
    // The flag `fails` decides which of the two the thread compares.
    std::string expected; // host text, or the error text when failing
    bool fails;
};

std::string hostText(const SqlPsr& front)
{
    // A zero return leaves the buffer unread and gives an empty string, which matches no expected
    // text.
    char buffer[512];
    return front.getBuffSQL(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

} // namespace

TEST(SqlPsrThreads, EightThreadsParsingAtOnceKeepTheirOwnTreesAndErrors)
{
    const std::vector<Job> jobs = {
        {"SELECT A FROM T1", "SELECT A FROM T1 FOR FETCH ONLY", false},
        {"SELECT B FROM T2 WHERE B = {fn UCASE('x')}", "SELECT B FROM T2 WHERE B = TRANSLATE ( 'x' ) FOR FETCH ONLY",
         false},
        {"SELECT C FROM", "Syntax error: the statement ends before it is complete", true},
        {"DELETE FROM T4 WHERE D = ?", "DELETE FROM T4 WHERE D = ?", false},
        {"SELECT ! FROM T5", "Syntax error at or near \"!\"", true},
        {"UPDATE T6 SET E = {fn CONCAT('a', 'b')}", "UPDATE T6 SET E = 'a' CONCAT 'b'", false},
        {"INSERT INTO T7 VALUES (F7)", "Syntax error at or near \"F7\"", true},
        {"SELECT DATE(G, YYYYMMDD) FROM T8",
         "SELECT DATE ( SUBSTR ( DIGITS ( DECIMAL ( G, 8 ) ), 1, 4 ) CONCAT '-' CONCAT SUBSTR ( DIGITS ( DECIMAL ( G, "
         "8 ) ), 5, 2 ) CONCAT '-' CONCAT SUBSTR ( DIGITS ( DECIMAL ( G, 8 ) ), 7, 2 ) ) FROM T8 FOR FETCH ONLY",
         false},
    };
    // A starting gate: each thread counts itself in and yields until all eight have arrived, so
    // the parses overlap instead of running one after the other.
    std::atomic<int> ready{0};
    // Each thread writes only the slot of its own index and the vector never resizes, so no lock
    // is needed.
    std::vector<std::string> mismatches(jobs.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < jobs.size(); ++t) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < int(jobs.size()))
                std::this_thread::yield();
            for (int round = 0; round < 200 && mismatches[t].empty(); ++round) {
                // A new front end each round, so that its construction and destruction also
                // overlap with the other threads' parses.
                SqlPsr front;
                front = jobs[t].in.c_str();
                std::string got = jobs[t].fails ? std::string(front.getErrorText()) : hostText(front);
                // The text starts with the statement and so is never empty; storing it also ends
                // this thread's rounds.
                if (got != jobs[t].expected)
                    mismatches[t] = jobs[t].in + " gave " + got;
            }
        });
    }
    // Joining first makes every slot final before the main thread reads it.
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& mismatch : mismatches)
        EXPECT_EQ(mismatch, "");
}
