#include "table_definitions.h"

#include <cctype>

namespace kvhost {

namespace {

const std::string& wordOf(const std::vector<Token>& t, size_t i)
{
    static const std::string none;
    return i < t.size() ? t[i].word : none;
}

bool definesTable(const std::vector<Token>& t)
{
    return (wordOf(t, 0) == "CREATE" || wordOf(t, 0) == "ALTER") && wordOf(t, 1) == "TABLE";
}

bool isColumnName(const Token& k) { return !k.word.empty() || (!k.text.empty() && k.text[0] == '"'); }

// CHAR(n) FOR BIT DATA as BINARY(n), VARCHAR(n) as VARBINARY(n): the
// tokens of the type end at `close`, the ")" before FOR.
void bitData(std::vector<Token>& t, size_t close)
{
    const size_t open = matchingParenthesis(t, close);
    if (open == close || open == 0)
        return;
    Token& type = t[open - 1];
    if (type.word == "CHAR" || type.word == "CHARACTER")
        type.text = type.word = "BINARY";
    else if (type.word == "VARCHAR")
        type.text = type.word = "VARBINARY";
}

// The host's index kinds as SQLite's: UNIQUE WHERE NOT NULL is UNIQUE (SQLite
// lets nulls repeat in a unique index), an encoded vector index a plain one;
// the table of CREATE INDEX LIB.I ON LIB.T (or LIB/T) goes unqualified, as SQLite takes
// it in the index's library; WITH n DISTINCT VALUES goes.
void rewriteCreateIndex(std::vector<Token>& t)
{
    std::vector<Token> out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (wordOf(t, i) == "WHERE" && wordOf(t, i + 1) == "NOT" && wordOf(t, i + 2) == "NULL" && i < 4) {
            i += 2;
            continue;
        }
        if (wordOf(t, i) == "ENCODED" && wordOf(t, i + 1) == "VECTOR" && i == 1) {
            ++i;
            continue;
        }
        if (wordOf(t, i) == "WITH" && wordOf(t, i + 2) == "DISTINCT" && wordOf(t, i + 3) == "VALUES") {
            i += 3;
            continue;
        }
        const bool qualifier = i + 2 < t.size() && (t[i + 1].text == "." || t[i + 1].text == "/");
        if (i >= 2 && wordOf(t, i - 1) == "ON" && qualifier && isColumnName(t[i + 2])) {
            t[i + 2].space = t[i].space;
            ++i;  // the table's library and its "."
            continue;
        }
        out.push_back(t[i]);
    }
    t = std::move(out);
}

} // namespace

bool columnSystemNameAt(const std::vector<Token>& t, size_t i)
{
    if (!definesTable(t) || i < 2 || i + 1 >= t.size() || t[i].word != "FOR" || !isColumnName(t[i - 1]) ||
        !isColumnName(t[i + 1]))
        return false;
    const std::string& before = t[i - 2].text;
    const std::string& next = t[i + 1].word;
    const bool columnStart = before == "(" || before == "," || t[i - 2].word == "ADD" || t[i - 2].word == "COLUMN";
    return columnStart && next != "BIT" && next != "COLUMN" && next != "SYSTEM" && next != "SBCS" && next != "MIXED";
}

void rewriteTableDefinitions(std::vector<Token>& t)
{
    if (wordOf(t, 0) == "CREATE" && (wordOf(t, 1) == "INDEX" || wordOf(t, 1) == "UNIQUE" || wordOf(t, 1) == "ENCODED")) {
        rewriteCreateIndex(t);
        return;
    }
    if (!definesTable(t))
        return;
    // First the types FOR BIT DATA and GRAPHIC make, in place; the stand-in's
    // graphic columns are character columns.
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].word == "FOR" && wordOf(t, i + 1) == "BIT" && wordOf(t, i + 2) == "DATA" && t[i - 1].text == ")")
            bitData(t, i - 1);
        if ((t[i].word == "GRAPHIC" || t[i].word == "VARGRAPHIC") && isColumnName(t[i - 1]))
            t[i].text = t[i].word = t[i].word == "GRAPHIC" ? "CHAR" : "VARCHAR";
    }
    // Then what SQLite does not take goes: CCSID n, FOR BIT DATA, FOR sysname
    // (the chosen name is kept apart, system_name_statements.h).
    std::vector<Token> out;
    for (size_t i = 0; i < t.size(); ++i) {
        const bool ccsid = t[i].word == "CCSID" && i + 1 < t.size() && !t[i + 1].text.empty() &&
                           std::isdigit(static_cast<unsigned char>(t[i + 1].text[0]));
        if (ccsid || columnSystemNameAt(t, i))
            ++i;
        else if (t[i].word == "FOR" && wordOf(t, i + 1) == "BIT" && wordOf(t, i + 2) == "DATA")
            i += 2;
        else
            out.push_back(t[i]);
    }
    t = std::move(out);
}

std::optional<std::string> lockTableQuery(const std::string& hostSql)
{
    std::vector<Token> t = tokenize(hostSql);
    while (!t.empty() && (t.back().text.empty() || t.back().text == ";"))
        t.pop_back();
    const size_t n = t.size();
    if (n < 6 || wordOf(t, 0) != "LOCK" || wordOf(t, 1) != "TABLE" || wordOf(t, n - 1) != "MODE" ||
        wordOf(t, n - 3) != "IN" || (wordOf(t, n - 2) != "SHARE" && wordOf(t, n - 2) != "EXCLUSIVE"))
        return std::nullopt;
    std::vector<Token> name(t.begin() + 2, t.begin() + long(n - 3));
    return "SELECT 1 FROM " + joined(name) + " WHERE 1 = 0";
}

} // namespace kvhost
