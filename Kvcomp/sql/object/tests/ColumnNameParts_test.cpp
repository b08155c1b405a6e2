// Column name parts are kept per thread for the texts met last: each read
// must give what unquoting and keyword quoting give afresh, whatever was
// read before under other rules or against another source.
#include <DulColumnReferenceParts.h>
#include <DulSqlObject.h>
#include <SqlNames.h>

#include <gtest/gtest.h>

#include "CaseSource.h"

#include <string>
#include <vector>

using EngineTest::CaseSource;

namespace {

struct PartCase {
    const char* raw;
    bool column;
    int host;
    int oracle;
    DulDataSource* source;
};

// The part as the name's text reads without any memo.
bool Afresh(const PartCase& c, CString& part)
{
    CString text(c.raw);
    UnquoteName(text, '"', c.host, c.oracle);
    if (text.IsEmpty())
        return false;
    if (c.column)
        DulSqlObject::QuoteKeyWord(text, c.source);
    part = text;
    return true;
}

std::string Described(const PartCase& c)
{
    return std::string(c.raw) + (c.column ? " column" : " table") + " host " + std::to_string(c.host) + " oracle " +
           std::to_string(c.oracle) + (c.source != nullptr ? " source" : "");
}

} // namespace

TEST(ColumnNameParts, ReadsAgreeWithAFreshReadUnderEveryRuleAndSource)
{
    CaseSource keepsCase(Success, 3);
    CaseSource upperCase(Success, 1);
    const std::vector<PartCase> cases = {
        {"select", true, 0, 0, &keepsCase},   {"select", true, 0, 0, &upperCase}, {"select", true, 0, 0, nullptr},
        {"select", false, 0, 0, &keepsCase},  {"\"abc\"", true, 0, 0, nullptr},   {"\"abc\"", true, 1, 0, nullptr},
        {"\"abc\"", true, 0, 1, nullptr},     {"\"ABC\"", true, 1, 0, nullptr},   {"\"\"", true, 0, 0, nullptr},
        {"a.b", false, 0, 0, nullptr},        {"\"Date\"", true, 0, 1, &keepsCase}, {"CUSTOMER", true, 1, 0, nullptr},
    };
    // Forward, backward and forward again: each read may find what an
    // earlier case under other rules left.
    std::vector<const PartCase*> order;
    for (const PartCase& c : cases)
        order.push_back(&c);
    for (auto it = cases.rbegin(); it != cases.rend(); ++it)
        order.push_back(&*it);
    for (const PartCase& c : cases)
        order.push_back(&c);
    for (const PartCase* c : order) {
        CString expected("untouched"), part("untouched");
        const bool present = Afresh(*c, expected);
        EXPECT_EQ(DulColumnNameParts::Read(CString(c->raw), c->column, c->host, c->oracle, c->source, part), present)
            << Described(*c);
        EXPECT_EQ(part, expected) << Described(*c);
    }
}
