/*
 * Parses LABEL ON statements for columns and stores their labels in QSYS.COLUMN_LABELS.
 * labelStatement turns the tokens into a LabelStatement, giving nothing for any other statement
 * and an error for a malformed one. runLabelStatement then finds the table and checks authority,
 * columns and lengths for the whole list before the first write, and writes under one savepoint,
 * so a failure part way undoes the labels before it.
 */
#include "label_statements.h"

#include "catalog.h"
#include "codepage.h"
#include "column_labels.h"
#include "dialect_tokens.h"
#include "job.h"
#include "library_objects.h"
#include "product_library.h"
#include "refusals.h"
#include "table_objects.h"
#include "table_privileges.h"

#include <algorithm>

namespace kvhost {

namespace {

// A string constant's text: quotes off, doubled ones made single.
bool stringConstant(const Token& k, std::string& value)
{
    // The length test keeps a lone quote, which is both first and last character, from passing as
    // a constant.
    if (k.text.size() < 2 || k.text.front() != '\'' || k.text.back() != '\'')
        return false;
    value.clear();
    for (size_t i = 1; i + 1 < k.text.size(); ++i) {
        value += k.text[i];
        // The first quote of a doubled pair was just added, so the second is stepped over: 'it''s'
        // gives it's.
        if (k.text[i] == '\'')
            ++i;
    }
    return true;
}

// [TEXT] IS 'constant' from t[i] on; i moves past it.
bool labelClause(const std::vector<Token>& t, size_t& i, LabelStatement::Label& label)
{
    // Without TEXT the constant is the column's heading, which has its own length limit and its
    // own field in the catalog.
    label.text = i < t.size() && t[i].word == "TEXT";
    if (label.text)
        ++i;
    if (i + 1 >= t.size() || t[i].word != "IS" || !stringConstant(t[i + 1], label.value))
        return false;
    i += 2;
    return true;
}

// table ( column [TEXT] IS 'c', ... ) from the "(" at i.
bool labelList(const std::vector<Token>& t, size_t& i, LabelStatement& s)
{
    do {
        LabelStatement::Label label;
        // The first increment steps over the "(" or, on later rounds, the comma; labelClause then
        // leaves i on whatever follows the constant.
        if (++i >= t.size() || (label.column = heldName(t[i++])).empty() || !labelClause(t, i, label))
            return false;
        s.labels.push_back(std::move(label));
    } while (i < t.size() && t[i].text == ",");
    return i < t.size() && t[i++].text == ")";
}

// [LIB.]TABLE.COLUMN [TEXT] IS 'c' from the table's name at i.
bool singleLabel(const std::vector<Token>& t, size_t& i, LabelStatement& s)
{
    std::vector<std::string> parts{heldName(t[i++])};
    // A separator with no name after it ends the loop with i still on it, so labelClause refuses
    // the statement there.
    while (i + 1 < t.size() && (t[i].text == "." || t[i].text == "/") && !heldName(t[i + 1]).empty()) {
        parts.push_back(heldName(t[i + 1]));
        i += 2;
    }
    // The last part is the column and the one before it the table: A.B.C is column C of table B in
    // library A, while B.C leaves the library empty.
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    s.library = parts.size() == 3 ? parts[0] : std::string();
    s.table = parts[parts.size() - 2];
    LabelStatement::Label label{parts.back(), false, {}};
    if (!labelClause(t, i, label))
        return false;
    s.labels.push_back(std::move(label));
    return true;
}

// Gives the first reason to refuse, or nothing. Authority comes first, then each label in turn is
// checked for its column and its length, so nothing has been written when a refusal is returned.
std::optional<HostSqlError> refusedLabels(Job& job, const StatementTable& table, const LabelStatement& s)
{
    const bool changes = !refusesProductChange(job, table.library) &&
                         mayUseTable(job, job.objectSettings(), table.library, table.table, true);
    const bool alters = hasAllObjects(job) || (job.objectSettings().tablePrivileges().held(
                                                   job.user, table.library, table.table) & kAlterPrivilege);
    if (!changes || !alters)
        return HostSqlError{-551, "42501", notAuthorizedToObject(table.table, table.library, "*FILE")};
    const std::vector<CatalogColumn> columns = columnsOf(job, table.library, table.table);
    for (const LabelStatement::Label& label : s.labels) {
        if (std::none_of(columns.begin(), columns.end(),
                         [&](const CatalogColumn& c) { return upper(c.name) == upper(label.column); }))
            return HostSqlError{-205, "42703", "Column " + label.column + " not in table " + table.table + " in " +
                                                   table.library + "."};
        if (labelCharacters(label.value) > (label.text ? kMaxColumnText : kMaxColumnHeading))
            return HostSqlError{-102, "54002", "String constant beginning '" + label.value.substr(0, 10) +
                                                   "' too long."};
    }
    return std::nullopt;
}

bool writeLabel(Job& job, const StatementTable& table, int64_t creation, const LabelStatement::Label& label)
{
    // The creation value is part of the key, so a row stored for the same table name under another
    // creation is left alone.
    const std::vector<std::string> key{upper(table.library), upper(table.table), std::to_string(creation),
                                       upper(label.column)};
    std::vector<std::string> values = key;
    values.push_back(label.value);
    // The field name cannot be a bound parameter, so it is one of two literals. The insert makes
    // sure there is a row, and the update sets this field only, leaving the column's other label
    // as it was.
    const std::string field = label.text ? "COLUMN_TEXT" : "COLUMN_HEADING";
    // An empty label takes the column's label away.
    return writeSystemRows(job, "INSERT OR IGNORE INTO QSYS.COLUMN_LABELS (LIBRARY, TABLE_NAME, CREATION, COLUMN_NAME)"
                                " VALUES (?1, ?2, ?3, ?4)", key) &&
           writeSystemRows(job, "UPDATE QSYS.COLUMN_LABELS SET " + field + " = nullif(?5, '') WHERE LIBRARY = ?1"
                                " AND TABLE_NAME = ?2 AND CREATION = ?3 AND COLUMN_NAME = ?4", values);
}

} // namespace

std::optional<std::variant<LabelStatement, HostSqlError>> labelStatement(const std::string& sql)
{
    std::vector<Token> t = tokenize(sql);
    // Empty tokens at the end are dropped so that the end of parsing can be compared with
    // t.size().
    while (!t.empty() && t.back().text.empty())
        t.pop_back();
    if (t.size() < 3 || t[0].word != "LABEL" || t[1].word != "ON")
        return std::nullopt;
    size_t i = 2;
    const bool column = t[i].word == "COLUMN";
    if (column)
        ++i;
    LabelStatement s;
    StatementTable named;
    // The list form is tried on a copy of the position, so i still stands on the table's name if
    // singleLabel has to read it instead.
    size_t after = i;
    bool formed = qualifiedTableName(t, after, named) && after < t.size() && t[after].text == "(";
    if (formed) {
        s.library = named.library;
        s.table = named.table;
        i = after;
        formed = labelList(t, i, s);
    } else if (column && i < t.size() && !heldName(t[i]).empty()) {
        // The dotted form needs the word COLUMN; the list form is taken with or without it.
        formed = singleLabel(t, i, s);
    }
    // Tokens left over after a well-formed label are refused too, with i telling where reading
    // stopped.
    if (!formed || i != t.size())
        return tokenNotValid(t, std::min(i, t.size()));
    return s;
}

void runLabelStatement(Job& job, const LabelStatement& s, uint32_t request, ReplyMessage& reply)
{
    HostSqlError refused;
    std::optional<StatementTable> table = findNamedTable(job, {s.library, s.table}, refused);
    std::optional<HostSqlError> refusal = table ? refusedLabels(job, *table, s) : refused;
    if (refusal) {
        replySqlError(reply, request, refusal->sqlcode, refusal->state, refusal->text);
        return;
    }
    const int64_t creation = tableOrigin(job, *table).creation;
    job.beginHeldWork();
    sqlite3* db = job.databaseFor("SELECT 1 FROM QSYS.COLUMN_LABELS");
    bool done = db && sqlite3_exec(db, "SAVEPOINT kvhost_labels", nullptr, nullptr, nullptr) == SQLITE_OK;
    // After one failure, done keeps the remaining labels from being written. A column named twice
    // is written twice, and the later value stands.
    for (const LabelStatement::Label& label : s.labels)
        done = done && writeLabel(job, *table, creation, label);
    // ROLLBACK TO undoes the writes but leaves the savepoint open, so the RELEASE below is needed
    // after failure as well as success.
    if (!done && db)
        sqlite3_exec(db, "ROLLBACK TO kvhost_labels", nullptr, nullptr, nullptr);
    if (db)
        sqlite3_exec(db, "RELEASE kvhost_labels", nullptr, nullptr, nullptr);
    if (done)
        replySqlOk(reply, request);
    else
        replySqlError(reply, request, -901, "58004", "The labels of " + table->table + " were not kept.");
}

} // namespace kvhost
