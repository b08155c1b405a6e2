/*
 * Gives each ? the type of what it stands beside, without running the statement itself. The text
 * is tokenized once, then each marker is tried as a lone value in an INSERT's VALUES row, next as
 * one side of a comparison, BETWEEN or IN, and last as one side of an arithmetic operator. A lone
 * value takes its target column's type by position; otherwise the neighbouring operand's tokens
 * are cut out and typed in the scope around the marker.
 */
#include "marker_types.h"

#include "commands.h"
#include "expression_types.h"
#include "select_list.h"
#include "sqlite_handles.h"

#include <map>
#include <set>
#include <sqlite3.h>

namespace kvhost {

namespace {

using Tokens = std::vector<Token>;
using Typed = std::optional<Column>;

bool comparison(const std::string& s)
{
    static const std::set<std::string> ops = {"=", "<", ">", "!", "LIKE"};
    return ops.count(s) > 0;
}

// Accepts ")" because an operand may end in one; callers looking to the right of a marker must
// rule it out themselves.
bool operandToken(const Token& k) { return !k.word.empty() || k.text == ")" || (!k.text.empty() && k.text[0] == '"'); }

// The operand a marker at `m` is compared with, as tokens; empty when none.
Tokens comparedWith(const Tokens& t, size_t m)
{
    size_t before = m;
    // Operators are matched piece by piece, so "<=" or NOT LIKE takes two steps; SET COL = ?
    // passes through here too.
    while (before > 0 && (comparison(t[before - 1].text) || t[before - 1].word == "LIKE" || t[before - 1].word == "NOT"))
        --before;
    if (before < m && before > 0 && operandToken(t[before - 1]))
        return tokenRange(t, operandStart(t, before - 1), before);
    // For X BETWEEN ? AND ?, the second marker steps back three tokens to BETWEEN, so both bounds
    // take the type of X.
    if (m >= 3 && t[m - 1].word == "AND" && t[m - 2].text == "?" && t[m - 3].word == "BETWEEN")
        before = m - 3;
    else if (m >= 1 && t[m - 1].word == "BETWEEN")
        before = m - 1;
    else if (m >= 2 && (t[m - 1].text == "(" || t[m - 1].text == ",")) {
        size_t open = m - 1;
        while (open > 0 && t[open].text != "(")
            open = stepBack(t, open);
        // Any parenthesis but IN's puts `before` back at m, which makes the next test fail.
        before = open > 0 && t[open - 1].word == "IN" ? open - 1 : m;
    }
    if (before < m && before > 0 && operandToken(t[before - 1]))
        return tokenRange(t, operandStart(t, before - 1), before);
    size_t after = m + 1;
    while (after < t.size() && (comparison(t[after].text) || t[after].word == "LIKE"))
        ++after;
    // At least one operator must have been crossed, so a marker merely followed by a name takes
    // nothing from it.
    if (after > m + 1 && after < t.size() && operandToken(t[after]) && t[after].text != ")")
        return tokenRange(t, after, operandEnd(t, after) + 1);
    return {};
}

bool arithmetic(const std::string& s) { return s == "+" || s == "-" || s == "*" || s == "/"; }

// The other operand of an arithmetic operator beside the marker at `m`,
// whose type the marker takes; empty when none.
Tokens arithmeticPartner(const Tokens& t, size_t m)
{
    // The left neighbour wins: in A + ? * B the marker takes the type of A.
    if (m >= 2 && arithmetic(t[m - 1].text) && operandToken(t[m - 2]))
        return tokenRange(t, operandStart(t, m - 2), m - 1);
    if (m + 2 < t.size() && arithmetic(t[m + 1].text) && operandToken(t[m + 2]) && t[m + 2].text != ")")
        return tokenRange(t, m + 2, operandEnd(t, m + 2) + 1);
    return {};
}

// The columns an INSERT's values go to, in order.
std::vector<Typed> insertColumns(sqlite3* db, const Tokens& t, ExpressionTypes& types)
{
    std::vector<Typed> columns;
    size_t values = findWord(t, "VALUES");
    // Skips INTO and the table name, and two tokens more for a qualified one: in INSERT INTO S.T
    // (A), INTO is token 1, "." is 3 and "(" is 5.
    size_t open = findWord(t, "INTO") + 2;
    if (open < t.size() && t[open].text == ".")
        open += 2;
    if (open < values && t[open].text == "(") {
        for (size_t i = open + 1; i < t.size() && t[i].text != ")"; ++i)
            if (t[i].text != ",")
                columns.push_back(types.columnReference(t[i].text));
        return columns;
    }
    std::string sql = "SELECT * " + insertTarget(t);
    SqliteStatement stmt;
    // Prepared but never stepped, since just the column names are needed; if it fails the list
    // stays empty and the lone values stay untyped.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr) == SQLITE_OK && stmt)
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            columns.push_back(types.columnReference(sqlite3_column_name(stmt, i)));
    return columns;
}

// The value place (0, 1, ...) of a marker standing alone in a row of
// VALUES ( ... ), -1 elsewhere.
int valuePlace(const Tokens& t, size_t m, size_t values)
{
    if (m < values + 2 || m + 1 >= t.size())
        return -1;
    const std::string& before = t[m - 1].text;
    const std::string& after = t[m + 1].text;
    if ((before != "(" && before != ",") || (after != "," && after != ")"))
        return -1;
    size_t k = m - 1;
    int place = 0;
    while (k > values && t[k].text != "(") {
        place += t[k].text == ",";
        k = stepBack(t, k);
    }
    if (k <= values)
        return -1;
    // The parenthesis must open a row, after VALUES or the comma between rows; that of a call such
    // as COALESCE(?, 1) gives -1. In VALUES (1, ?) one comma is passed, so the place is 1.
    return t[k - 1].word == "VALUES" || t[k - 1].text == "," ? place : -1;
}

} // namespace

std::vector<std::optional<Column>> markerTypes(sqlite3* db, const std::string& sqliteText)
{
    Tokens t = tokenize(sqliteText);
    ExpressionTypes statement(db, scopeOf(t, 0));
    std::map<std::string, ExpressionTypes> subqueries;  // by their WITH and FROM texts
    bool insert = !t.empty() && t[0].word == "INSERT";
    size_t values = insert ? findWord(t, "VALUES") : t.size();
    std::vector<Typed> insertTo = insert && values < t.size() ? insertColumns(db, t, statement) : std::vector<Typed>{};
    std::vector<Typed> markers;
    for (size_t m = 0; m < t.size(); ++m) {
        if (t[m].text != "?")
            continue;
        int place = insert ? valuePlace(t, m, values) : -1;
        Tokens operand = place < 0 ? comparedWith(t, m) : Tokens{};
        if (place < 0 && operand.empty())
            operand = arithmeticPartner(t, m);
        Typed type;
        if (place >= 0 && static_cast<size_t>(place) < insertTo.size()) {
            type = insertTo[static_cast<size_t>(place)];
        } else if (!operand.empty()) {
            NameScope scope = scopeOf(t, m);
            // Markers with the same WITH and FROM texts share one ExpressionTypes; try_emplace
            // builds it for the first of them.
            type = subqueries.try_emplace(scope.with + "\n" + scope.from, db, scope).first->second.typeOf(operand);
        }
        // Pushed even when untyped, so that entry n still belongs to marker n.
        markers.push_back(type);
    }
    return markers;
}

} // namespace kvhost
