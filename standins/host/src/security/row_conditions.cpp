#include "row_conditions.h"

#include "catalog.h"
#include "dialect.h"
#include "job.h"
#include "refusals.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"
#include "sqlite_tokens.h"
#include "system_name_statements.h"
#include "table_references.h"
#include "typed_rewrites.h"

#include <algorithm>
#include <map>
#include <set>

namespace kvhost {

namespace {

// The words of SQLite's conflict clauses, and ON CONFLICT's own.
constexpr const char* kConflictWords[] = {"REPLACE", "IGNORE", "ABORT", "FAIL", "ROLLBACK", "CONFLICT"};

// Views read through views deeper than this are not followed.
constexpr int kMaxViewDepth = 16;

// One change of a text: `length` bytes at `at` replaced.
struct Edit {
    size_t at;
    size_t length;
    std::string replacement;
};

std::string applied(std::string text, std::vector<Edit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
    for (const Edit& e : edits)
        text.replace(e.at, e.length, e.replacement);
    return text;
}

bool noCondition(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// A condition read as one search condition: its parentheses and quotes
// close inside it, and it holds no statement end or comment, so it cannot
// reach out of the parentheses it is put in.
bool selfContained(const std::string& condition)
{
    int depth = 0;
    char quote = 0;
    for (size_t i = 0; i < condition.size(); ++i) {
        char c = condition[i];
        char next = i + 1 < condition.size() ? condition[i + 1] : '\0';
        if (quote) {
            quote = c == quote ? 0 : quote;
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return false;
        else if (c == ';' || (c == '-' && next == '-') || (c == '/' && next == '*'))
            return false;
    }
    return depth == 0 && quote == 0 && !noCondition(condition);
}

// A table or view as SQLite finds it: the schema it is in and the library
// that schema is.
struct SchemaObject {
    std::string schema, library, name, sql;
    bool view = false;
};

// The columns of the table the user may see, as a select list: a column
// the user is excluded from is left out, so that the restriction itself
// does not read it (the statement naming one is then refused as ever).
std::string visibleColumns(Job& job, const CatalogSettings& settings, const SchemaObject& table)
{
    std::string list;
    bool excluded = false;
    for (const CatalogColumn& column : columnsOf(job, table.library, table.name)) {
        if (settings.find(table.library, table.name, column.name).hidden)
            excluded = true;
        else
            list += (list.empty() ? "" : ", ") + quotedName(column.name);
    }
    return excluded && !list.empty() ? list : "*";
}

HostSqlError refusedTable(const std::string& table, const std::string& library)
{
    return {-551, "42501", notAuthorizedToObject(upper(table), library, "*FILE")};
}

// The text after the WHERE of a translated one-table query: its condition.
std::string whereOf(const std::string& sql)
{
    const std::vector<SqliteToken> t = sqliteTokens(sql);
    int depth = 0;
    for (const SqliteToken& k : t) {
        depth += k.isOperator("(") ? 1 : k.isOperator(")") ? -1 : 0;
        if (depth == 0 && k.is("WHERE"))
            return sql.substr(k.end());
    }
    return {};
}

class Restrictor {
public:
    Restrictor(Job& job, const CatalogSettings& settings) : job_(job), settings_(settings), db_(job.database())
    {
        readSchemas();
    }
    std::optional<HostSqlError> statement(const std::string& sql, RestrictedStatement& out);

private:
    Job& job_;
    const CatalogSettings& settings_;
    sqlite3* db_;
    std::vector<std::string> schemas_;  // as SQLite searches them: temp, main, attached
    std::vector<std::string> definitions_;
    std::map<std::string, std::string> ruleTables_;  // "SCHEMA.TABLE" to the name read in its place
    std::map<std::string, std::optional<std::string>> viewCopies_;
    std::set<std::string> narrowed_;  // tables read without the columns the user is excluded from
    RestrictedStatement* out_ = nullptr;
    std::optional<HostSqlError> refusal_;
    int views_ = 0;

    void readSchemas();
    std::optional<SchemaObject> lookup(const std::string& schema, const std::string& name);
    std::optional<SchemaObject> resolve(const NamedTable& r, const StatementShape& shape,
                                        const std::string& viewSchema);
    bool ruled(const SchemaObject& o) const;
    std::optional<std::string> ruleBody(const SchemaObject& table, const std::string& columns);
    std::optional<std::string> ruleTable(const SchemaObject& table);
    std::optional<std::string> viewCopy(const SchemaObject& view, int depth);
    std::vector<Edit> rewrite(const std::vector<SqliteToken>& t, const StatementShape& shape,
                              const std::string& viewSchema, int depth, bool& changed);
    void restrictTarget(const std::vector<SqliteToken>& t, const StatementShape& shape, std::vector<Edit>& edits);
    bool namesTargetElsewhere(const std::vector<SqliteToken>& t, const StatementShape& shape,
                              const NamedTable& target) const;
    std::optional<Edit> withClause(const std::vector<SqliteToken>& t, const StatementShape& shape,
                                   const std::string& sql) const;
};

void Restrictor::readSchemas()
{
    schemas_ = {"temp"};
    SqliteStatement stmt;
    if (db_ && sqlite3_prepare_v2(db_, "PRAGMA database_list", -1, stmt.out(), nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            if (columnText(stmt, 1) != "temp")
                schemas_.push_back(columnText(stmt, 1));
}

std::optional<SchemaObject> Restrictor::lookup(const std::string& schema, const std::string& name)
{
    const std::string sql = "SELECT type, name, sql FROM " + quotedName(schema) +
                            ".sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE";
    SqliteStatement stmt;
    if (!db_ || sqlite3_prepare_v2(db_, sql.c_str(), -1, stmt.out(), nullptr) != SQLITE_OK)
        return std::nullopt;
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        return std::nullopt;
    SchemaObject o{schema, {}, columnText(stmt, 1), columnText(stmt, 2), columnText(stmt, 0) == "view"};
    const std::string main = job_.mainLibrary();
    o.library = schema == "temp" ? std::string() : schema == "main" ? main : upper(schema);
    return o;
}

// The object a reference reads as SQLite finds it: a view's names in the
// view's own schema, a statement's unqualified names in temp, main and the
// attached libraries in turn, its WITH clauses' names not at all.
std::optional<SchemaObject> Restrictor::resolve(const NamedTable& r, const StatementShape& shape,
                                                const std::string& viewSchema)
{
    if (!r.schema.empty()) {
        for (const std::string& schema : schemas_)
            if (upper(schema) == r.schema)
                return lookup(schema, r.name);
        return std::nullopt;
    }
    if (!viewSchema.empty())
        return lookup(viewSchema, r.name);
    if (shape.commonTables.count(r.name))
        return std::nullopt;
    for (const std::string& schema : schemas_)
        if (std::optional<SchemaObject> found = lookup(schema, r.name))
            return found;
    return std::nullopt;
}

bool Restrictor::ruled(const SchemaObject& o) const
{
    return !o.view && LibraryStore::validName(o.library) && !noCondition(settings_.find(o.library, o.name).rowCondition);
}

// SELECT columns FROM the table WHERE (its condition), in SQLite's dialect;
// none after refusing a condition that is no one search condition.
std::optional<std::string> Restrictor::ruleBody(const SchemaObject& table, const std::string& columns)
{
    const std::string condition = settings_.find(table.library, table.name).rowCondition;
    if (!selfContained(condition)) {
        refusal_ = refusedTable(table.name, table.library);
        return std::nullopt;
    }
    std::string host = "SELECT " + columns + " FROM " + quotedName(table.schema) + "." + quotedName(table.name) +
                       " WHERE (" + condition + ")";
    host = withSqlNames(host, settings_.systemNames());
    const std::string sql = withHostTypes(db_, toSqliteDialect(host, job_.config().systemName));
    // A marker in a condition would take a value meant for the statement.
    for (const SqliteToken& k : sqliteTokens(sql))
        if (k.kind == SqliteToken::Parameter) {
            refusal_ = refusedTable(table.name, table.library);
            return std::nullopt;
        }
    return sql;
}

// The name the table's rows are read by, each row through the condition.
std::optional<std::string> Restrictor::ruleTable(const SchemaObject& table)
{
    const std::string key = table.schema + "." + upper(table.name);
    if (auto found = ruleTables_.find(key); found != ruleTables_.end())
        return found->second;
    const std::string columns = visibleColumns(job_, settings_, table);
    const std::optional<std::string> body = ruleBody(table, columns);
    if (!body)
        return std::nullopt;
    const std::string name = job_.restrictionName(table.library, upper(table.name));
    // An OFFSET keeps SQLite from flattening the body into the statement:
    // flattened, a read that uses no column of the table but its row id
    // (a count, the INTEGER PRIMARY KEY) is asked for with no restriction named.
    definitions_.push_back(quotedName(name) + " AS (" + *body + " LIMIT -1 OFFSET 0)");
    out_->restricted.emplace_back(table.library, upper(table.name));
    if (columns != "*")
        narrowed_.insert(key);
    return ruleTables_[key] = name;
}

// The view's own text with every table it reads through a condition read
// so; none when it reads none (then the view is read as it is).
std::optional<std::string> Restrictor::viewCopy(const SchemaObject& view, int depth)
{
    const std::string key = view.schema + "." + upper(view.name);
    if (auto found = viewCopies_.find(key); found != viewCopies_.end())
        return found->second;
    std::string columns;
    const std::vector<SqliteToken> tokens = sqliteTokens(view.sql);
    const std::optional<size_t> start = viewBodyStart(tokens, columns, view.sql);
    if (depth > kMaxViewDepth || !start)
        return viewCopies_[key] = std::nullopt;
    const std::string body = view.sql.substr(tokens[*start].at);
    const std::vector<SqliteToken> bodyTokens = sqliteTokens(body);
    bool changed = false;
    const std::vector<Edit> edits = rewrite(bodyTokens, statementShape(bodyTokens), view.schema, depth + 1, changed);
    if (!changed)
        return viewCopies_[key] = std::nullopt;
    const std::string name = std::string(kRestrictionPrefix) + "V" + std::to_string(++views_);
    definitions_.push_back(quotedName(name) + (columns.empty() ? "" : "(" + columns + ")") + " AS (" +
                           applied(body, edits) + ")");
    return viewCopies_[key] = name;
}

// The edits that read every table of the text with a condition through it
// (and views over such tables through their copies); in a view's text, the
// names it reads are qualified by the view's schema, as SQLite binds them.
std::vector<Edit> Restrictor::rewrite(const std::vector<SqliteToken>& t, const StatementShape& shape,
                                      const std::string& viewSchema, int depth, bool& changed)
{
    std::vector<Edit> edits;
    std::optional<SchemaObject> narrowed;
    for (const NamedTable& r : shape.references) {
        const std::optional<SchemaObject> o = r.role == NamedTable::Read ? resolve(r, shape, viewSchema)
                                                                             : std::nullopt;
        if (!o || refusal_)
            continue;
        const size_t at = t[r.first].at, length = t[r.last].end() - at;
        const std::string as = r.aliased ? std::string() : " AS " + t[r.last].text;
        const std::optional<std::string> name = o->view ? viewCopy(*o, depth) : ruled(*o) ? ruleTable(*o)
                                                                                         : std::nullopt;
        if (name) {
            edits.push_back({at, length, quotedName(*name) + as});
            changed = true;
            if (narrowed_.count(o->schema + "." + upper(o->name)))
                narrowed = o;
        } else if (!viewSchema.empty() && r.schema.empty()) {
            edits.push_back({at, length, quotedName(o->schema) + "." + t[r.last].text});
        }
    }
    // Every column through * takes the excluded one too: refused, as without a rule.
    if (shape.selectsAll && narrowed && !refusal_)
        refusal_ = refusedTable(narrowed->name, narrowed->library);
    return edits;
}

// Whether the statement names its UPDATE or DELETE target again anywhere
// but as the target, its correlation name or a qualifier: such a name could
// read the table's rows past the condition.
bool Restrictor::namesTargetElsewhere(const std::vector<SqliteToken>& t, const StatementShape& shape,
                                      const NamedTable& target) const
{
    size_t alias = target.last + (target.aliased ? (t[target.last + 1].is("AS") ? 2 : 1) : 0);
    for (size_t i = 0; i <= shape.last && i < t.size(); ++i) {
        if (!t[i].isName() || t[i].name() != target.name || (i >= target.first && i <= alias))
            continue;
        if (i + 1 < t.size() && t[i + 1].isOperator("."))
            continue;
        const bool found = std::any_of(shape.references.begin(), shape.references.end(),
                                       [&](const NamedTable& r) { return i >= r.first && i <= r.last; });
        if (!found)
            return true;
    }
    return false;
}

// An UPDATE or DELETE of a table with a condition changes only the rows it
// allows: the condition joins the statement's own WHERE.
void Restrictor::restrictTarget(const std::vector<SqliteToken>& t, const StatementShape& shape,
                                std::vector<Edit>& edits)
{
    for (const NamedTable& r : shape.references) {
        const std::optional<SchemaObject> o =
            r.role == NamedTable::Changed ? resolve(r, shape, {}) : std::nullopt;
        if (!o || !ruled(*o) || refusal_)
            continue;
        const std::optional<std::string> body = ruleBody(*o, "1");
        if (!body)
            return;
        if (namesTargetElsewhere(t, shape, r)) {
            refusal_ = refusedTable(o->name, o->library);
            return;
        }
        out_->guard.target = std::make_pair(o->library, upper(o->name));
        const size_t last = shape.last;
        const std::string condition = whereOf(*body);
        if (shape.where) {
            edits.push_back({t[*shape.where].end(), 0, " ("});
            edits.push_back({t[last].end(), 0, ") AND " + condition});
        } else {
            edits.push_back({t[last].end(), 0, " WHERE " + condition});
        }
    }
}

std::optional<Edit> Restrictor::withClause(const std::vector<SqliteToken>& t, const StatementShape& shape,
                                           const std::string& sql) const
{
    if (definitions_.empty())
        return std::nullopt;
    std::string list;
    for (const std::string& d : definitions_)
        list += (list.empty() ? "" : ", ") + d;
    const size_t at = shape.withAt < t.size() ? t[shape.withAt].at : sql.size();
    return Edit{at, 0, shape.joinsWith ? list + ", " : "WITH " + list + " "};
}

std::optional<HostSqlError> Restrictor::statement(const std::string& sql, RestrictedStatement& out)
{
    out_ = &out;
    const std::vector<SqliteToken> t = sqliteTokens(sql);
    const StatementShape shape = statementShape(t);
    if (t.empty() || shape.kind == StatementShape::Other)
        return std::nullopt;
    bool changed = false;
    std::vector<Edit> edits = rewrite(t, shape, {}, 0, changed);
    restrictTarget(t, shape, edits);
    if (refusal_)
        return refusal_;
    if (std::optional<Edit> with = withClause(t, shape, sql))
        edits.push_back(*with);
    out.text = applied(sql, edits);
    return std::nullopt;
}

} // namespace

std::optional<HostSqlError> unknownForm(const std::string& sqliteText)
{
    const std::string text = upper(sqliteText);
    if (text.find(kRestrictionPrefix) != std::string::npos)
        return HostSqlError{-104, "42601", std::string("Token ") + kRestrictionPrefix + " was not valid."};
    const bool conflictWord = std::any_of(std::begin(kConflictWords), std::end(kConflictWords),
                                          [&](const char* word) { return text.find(word) != std::string::npos; });
    if (!conflictWord)
        return std::nullopt;
    const std::vector<SqliteToken> t = sqliteTokens(sqliteText);
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        const bool verb = t[i].is("INSERT") || t[i].is("UPDATE");
        std::string token;
        if (verb && t[i + 1].is("OR"))
            token = i + 2 < t.size() ? upper(t[i + 2].text) : "OR";
        else if (t[i].is("REPLACE") && t[i + 1].is("INTO"))
            token = "REPLACE";
        else if (t[i].is("ON") && t[i + 1].is("CONFLICT"))
            token = "CONFLICT";
        if (!token.empty())
            return HostSqlError{-104, "42601", "Token " + token + " was not valid."};
    }
    return std::nullopt;
}

std::optional<HostSqlError> restrictToRowConditions(Job& job, const std::string& sqliteText, RestrictedStatement& out)
{
    out.text = sqliteText;
    // Settings not read whole have no condition: the job's authorizer
    // refuses every table of the statement.
    const std::shared_ptr<const CatalogSettings> settings = job.sharedObjectSettings();
    if (!settings->anyRowCondition())
        return std::nullopt;
    return Restrictor(job, *settings).statement(sqliteText, out);
}

std::string excludedColumnTable(Job& job, const std::vector<std::pair<std::string, std::string>>& restricted,
                                const std::string& message)
{
    const std::string prefix = "no such column: ";
    if (message.rfind(prefix, 0) != 0)
        return {};
    std::string column = upper(message.substr(prefix.size()));
    column.erase(0, column.rfind('.') == std::string::npos ? 0 : column.rfind('.') + 1);
    CatalogSettings settings(job.config().dataFolder, job.user);
    for (const auto& [library, table] : restricted)
        if (settings.find(library, table, column).hidden)
            return table + " in " + library;
    return {};
}

} // namespace kvhost
