// Memory that runs out at any single allocation of a parse: the front end
// either gives the whole translation or fails with the memory message; it
// never hands out a statement with part of its tree missing (a DELETE must
// not lose its WHERE clause).
#include "ast.h"
#include "sqlpsr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Allocations left before the next one fails; negative: never fail.
thread_local long allocationsLeft = -1;

void* allocate(std::size_t size)
{
    if (allocationsLeft == 0)
        return nullptr;
    if (allocationsLeft > 0)
        --allocationsLeft;
    return std::malloc(size ? size : 1);
}

} // namespace

void* operator new(std::size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string hostText(SqlPsr& front)
{
    char buffer[4096];
    return front.getBuffSQL(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// A plain statement (settled without the rewriting parse) and one of
// escapes, dates and a join (parsed again).
const char* const statements[] = {
    "DELETE FROM T WHERE A = 1 AND B IN (2, 3)",
    "SELECT {fn RIGHT(A, 2)}, {fn TIMESTAMPDIFF(SQL_TSI_DAY, A, B)}, DATE(C, YYMMDD) FROM T X "
    "LEFT JOIN U ON X.K = U.K WHERE D = {d '2001-02-03'} AND E IN ({d '2001-02-03'})",
};

std::string treeText(Ast* tree)
{
    std::string text;
    tree->getStr(text);
    return text;
}

} // namespace

TEST(SqlPsrMemory, ARunOutOfMemoryFailsTheParseAndNeverDropsPartOfTheTree)
{
    for (const char* text : statements) {
        SqlPsr reference; // also builds this thread's parser and reads the catalogue
        reference = text;
        const std::string whole = hostText(reference);
        ASSERT_FALSE(whole.empty()) << reference.getErrorText();
        int failures = 0;
        for (long n = 0; n < 3000; ++n) {
            SqlPsr front;
            allocationsLeft = n;
            front = text;
            allocationsLeft = -1;
            if (front.errorState() != 0) {
                ++failures;
                EXPECT_EQ(front.numStmts(), 0) << "allocation " << n;
                EXPECT_STREQ(front.getErrorText(), "Memory allocation failure") << "allocation " << n;
                continue;
            }
            EXPECT_EQ(hostText(front), whole) << "allocation " << n;
        }
        EXPECT_GT(failures, 10) << text; // the countdown did reach the parse
    }
}

// A single statement's parse hands out its tree: one that runs out of
// memory frees what it had built and hands out nothing.
TEST(SqlPsrMemory, AStatementParseThatRunsOutOfMemoryFreesItsTreeAndGivesNoPart)
{
    for (const char* text : statements) {
        const int length = int(std::strlen(text));
        SqlPsr reference;
        Ast* whole = nullptr;
        ASSERT_EQ(reference.parseStatement(text, length, &whole), 0) << reference.getErrorText();
        const std::string wholeText = treeText(whole);
        delete whole;
        for (long n = 0; n < 3000; ++n) {
            SqlPsr front;
            Ast* tree = nullptr;
            allocationsLeft = n;
            int state = front.parseStatement(text, length, &tree);
            allocationsLeft = -1;
            if (state != 0) {
                EXPECT_EQ(tree, nullptr) << "allocation " << n;
                EXPECT_STREQ(front.getErrorText(), "Memory allocation failure") << "allocation " << n;
                continue;
            }
            EXPECT_EQ(treeText(tree), wholeText) << "allocation " << n;
            delete tree;
        }
    }
}
