#include "commands.h"
#include "dialect.h"
#include "dialect_tokens.h"
#include "function_types.h"
#include "marker_types.h"
#include "file_members.h"
#include "member_aliases.h"
#include "refusals.h"
#include "result_types.h"
#include "row_conditions.h"
#include "sql_errors.h"
#include "system_name_statements.h"
#include "table_members.h"
#include "table_definitions.h"
#include "table_objects.h"
#include "test_refusals.h"
#include "typed_rewrites.h"
#include "update_cursors.h"
#include "write_checks.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace kvhost {

namespace {

constexpr uint32_t kMaxFetchRows = 65535;
// The rows of one fetch reply are bounded by their bytes too, so that wide
// rows do not make one reply of hundreds of megabytes.
constexpr size_t kMaxFetchBytes = 1 << 20;
// The longest record a host table can have.
constexpr size_t kMaxRecordLength = 32766;

// The host's error for what SQLite reported, in the host's words.
HostSqlError sqliteFailure(sqlite3* db, const Job& job)
{
    if (std::optional<HostSqlError> outside = job.takeRefusedSql())
        return *outside;
    std::string refused = job.takeRefusedChange();
    if (!refused.empty())
        return {-551, "42501", notAuthorizedToObject(refused, "*FILE")};
    // SQLite attaches only so many databases; a statement that needs more
    // libraries at once than the job can hold is the host's resource limit.
    std::string unattached = job.takeUnattachedLibrary();
    // So is a statement that wanted more temporary space than the job may hold.
    if (!unattached.empty() || job.takeTempSpaceExceeded())
        return {-904, "57011", "Resource limit exceeded."};
    return hostSqlError(db ? sqlite3_errmsg(db) : "", job.defaultCollection());
}

void replySqlite(ReplyMessage& reply, uint32_t number, sqlite3* db, const Job& job)
{
    HostSqlError e = sqliteFailure(db, job);
    replySqlError(reply, number, e.sqlcode, e.state, e.text);
}

// Number inside "NAME(p,s)" of a declared type.
void declaredSize(const std::string& decl, int& first, int& second)
{
    size_t open = decl.find('(');
    if (open == std::string::npos)
        return;
    first = std::atoi(decl.c_str() + open + 1);
    size_t comma = decl.find(',', open);
    if (comma != std::string::npos)
        second = std::atoi(decl.c_str() + comma + 1);
}

// A declared length as the column's length word; one past 16 bits stays
// too long rather than wrapping round to a small one.
uint16_t lengthWord(int declared) { return static_cast<uint16_t>(std::min(declared, 0xFFFF)); }

} // namespace

Column declaredColumn(const std::string& name, const std::string& decl)
{
    Column c;
    c.name = name;
    int first = 0, second = 0;
    declaredSize(decl, first, second);
    auto starts = [&](const char* s) { return decl.rfind(s, 0) == 0; };
    auto has = [&](const char* s) { return decl.find(s) != std::string::npos; };
    if (decl.empty()) {
        // An expression: counts are integers, everything else text.
        if (upper(c.name).rfind("COUNT(", 0) == 0) {
            c.type = kInteger | 1;
        } else {
            c.type = kVarchar | 1;
            c.length = 254;
        }
    } else if (starts("SMALLINT")) {
        c.type = kSmallint | 1;
    } else if (starts("BIGINT")) {
        c.type = kDecimal | 1;
        c.length = 19;
    } else if (has("INT")) {
        c.type = kInteger | 1;
    } else if (starts("DEC") || starts("NUMERIC")) {
        c.type = (starts("NUMERIC") ? kNumeric : kDecimal) | 1;
        c.length = static_cast<uint16_t>(first > 0 && first <= 31 ? first : 15);
        c.scale = static_cast<uint8_t>(second >= 0 && second <= c.length ? second : 0);
    } else if (starts("TIMESTAMP")) {
        c.type = kTimestamp | 1;
    } else if (starts("DATE")) {
        c.type = kDate | 1;
    } else if (starts("TIME")) {
        c.type = kTime | 1;
    } else if (has("DOUBLE") || has("FLOAT") || has("REAL")) {
        c.type = kFloat | 1;
        c.length = 8;
    } else if (has("BLOB") || has("BINARY")) {
        c.type = kChar | 1;
        c.length = lengthWord(first > 0 ? first : 254);
        c.ccsid = 65535;
        if (starts("VARBINARY") || has("BLOB"))
            c.type = kVarchar | 1;
    } else if (starts("CHAR") || starts("CHARACTER(") || starts("CHARACTER ")) {
        c.type = kChar | 1;
        c.length = lengthWord(first > 0 ? first : 1);
    } else {
        c.type = kVarchar | 1;
        c.length = lengthWord(first > 0 ? first : 1024);
    }
    return c;
}

Column describeColumn(sqlite3_stmt* stmt, int i)
{
    const char* declared = sqlite3_column_decltype(stmt, i);
    return declaredColumn(sqlite3_column_name(stmt, i), upper(declared ? declared : ""));
}

namespace {

// Bytes of one row of the columns in a row item: its length word, null
// indicators and every value at its full width.
size_t rowItemLength(const std::vector<Column>& columns)
{
    size_t length = 2;
    for (const Column& c : columns)
        length += (c.nullable() ? 2 : 0) + (c.variable() ? 2 : 0) + c.fixedSize();
    return length;
}

// The host's record length of a table: every column at its full width.
size_t recordLength(const std::vector<Column>& columns)
{
    size_t length = 0;
    for (const Column& c : columns)
        length += (c.variable() ? 2 : 0) + c.fixedSize();
    return length;
}

// A marker the statement shows no type for is a text as long as the room
// the typed markers leave in one row, with indicators and length words, allows.
uint16_t markerLength(size_t room, size_t texts)
{
    size_t each = room / std::max<size_t>(texts, 1);
    return static_cast<uint16_t>(std::min<size_t>(each > 4 ? each - 4 : 1, 32740));
}

std::vector<Column> describeMarkers(sqlite3* db, const std::string& sqliteText, int markers)
{
    std::vector<std::optional<Column>> typed = markerTypes(db, sqliteText);
    if (typed.size() != static_cast<size_t>(markers))
        typed.assign(static_cast<size_t>(markers), std::nullopt);
    size_t room = kMaxRowItemData - 2, texts = 0;
    for (const std::optional<Column>& t : typed) {
        size_t size = t ? 2 + (t->variable() ? 2 : 0) + t->fixedSize() : 0;
        room -= std::min(room, size);
        texts += !t;
    }
    std::vector<Column> parameters;
    for (size_t i = 0; i < typed.size(); ++i) {
        Column c = typed[i] ? *typed[i] : Column{};
        if (!typed[i])
            c.length = markerLength(room, texts);
        c.type |= 1;
        c.name = "P" + std::to_string(i + 1);
        parameters.push_back(c);
    }
    return parameters;
}

void replyRowTooLong(ReplyMessage& reply, uint32_t request, const std::string& what, size_t length, size_t limit)
{
    replySqlError(reply, request, -670, "54010",
                  what + " is " + std::to_string(length) + " bytes long, more than the " + std::to_string(limit) +
                      " bytes a row can hold.");
}

// Keeps the system names a table change chose, under the library it went to.
void keepChosenNames(Job& job, ServerStatement& statement)
{
    const std::string& schema = statement.changedTable.first;
    if (statement.chosenNames.empty() || schema == "temp")
        return;
    for (KeptSystemName& k : statement.chosenNames)
        k.library = schema == "main" ? job.defaultCollection() : upper(schema);
    keepSystemNames(job.store(), statement.chosenNames);
}

// Whether the statement made a table of a library (not a temporary one).
bool createsTable(const ServerStatement& statement)
{
    const std::vector<Token> words = tokenize(statement.hostText.substr(0, 32));
    return statement.changedTable.first != "temp" && !words.empty() && words[0].word == "CREATE";
}

// Runs a statement that creates or alters a table inside a savepoint, so
// that a table whose rows the host cannot hold is put back as it was; false
// after replying with the error.
bool runTableChange(Job& job, ServerStatement& statement, uint32_t request, ReplyMessage& reply)
{
    sqlite3* db = job.database();
    sqlite3_exec(db, "SAVEPOINT kvhost_table_change", nullptr, nullptr, nullptr);
    int rc = job.step(statement.stmt, statement.rowGuard);
    std::vector<Column> columns = rc == SQLITE_DONE ? tableColumns(db, statement.changedTable) : std::vector<Column>{};
    size_t length = recordLength(columns);
    std::vector<std::string> names;
    for (const Column& c : columns)
        names.push_back(c.name);
    std::optional<HostSqlError> longName = nameTooLong(names);
    bool keep = rc == SQLITE_DONE && length <= kMaxRecordLength && !longName;
    if (!keep)
        sqlite3_exec(db, "ROLLBACK TO kvhost_table_change", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "RELEASE kvhost_table_change", nullptr, nullptr, nullptr);
    if (keep)
        keepChosenNames(job, statement);
    if (keep && createsTable(statement))
        keepTableCreator(job, statement.changedTable.first == "main" ? job.mainLibrary() : upper(statement.changedTable.first),
                         statement.changedTable.second);
    if (rc != SQLITE_DONE)
        replySqlite(reply, request, db, job);
    else if (longName)
        replySqlError(reply, request, longName->sqlcode, longName->state, longName->text);
    else if (!keep)
        replyRowTooLong(reply, request, "Row of table " + statement.changedTable.second, length, kMaxRecordLength);
    sqlite3_reset(statement.stmt);
    return keep;
}

Value columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL: return std::monostate{};
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
    }
    default: {
        // By its length: a text may hold a 0x00 byte.
        const unsigned char* p = sqlite3_column_text(stmt, i);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt, i)))
                 : std::string();
    }
    }
}

} // namespace

Row statementRow(sqlite3_stmt* stmt, size_t columns)
{
    Row row;
    row.reserve(columns);
    for (size_t i = 0; i < columns; ++i)
        row.push_back(columnValue(stmt, static_cast<int>(i)));
    return row;
}

namespace {

// The current row into `row`, a text into the string it may hold already.
void refillRow(sqlite3_stmt* stmt, size_t columns, Row& row)
{
    row.resize(columns);
    for (size_t i = 0; i < columns; ++i) {
        auto* held = std::get_if<std::string>(&row[i]);
        const unsigned char* p = nullptr;
        if (held && sqlite3_column_type(stmt, int(i)) == SQLITE_TEXT && (p = sqlite3_column_text(stmt, int(i))))
            held->assign(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt, int(i))));
        else
            row[i] = columnValue(stmt, static_cast<int>(i));
    }
}

} // namespace

namespace {

bool bindValue(sqlite3_stmt* stmt, int index, const Value& v)
{
    int rc;
    if (auto* i = std::get_if<int64_t>(&v))
        rc = sqlite3_bind_int64(stmt, index, *i);
    else if (auto* d = std::get_if<double>(&v))
        rc = sqlite3_bind_double(stmt, index, *d);
    else if (auto* s = std::get_if<std::string>(&v))
        rc = sqlite3_bind_text(stmt, index, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else
        rc = sqlite3_bind_null(stmt, index);
    return rc == SQLITE_OK;
}

// Digits of a whole number in its plain form: no sign, no leading zero.
bool plainDigits(const std::string& s, size_t from, size_t to)
{
    if (from >= to || (s[from] == '0' && to - from > 1))
        return false;
    return std::all_of(s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(to),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// SQLite knows no marker types, so every marker is described as a text and
// a number the client sends (a literal it made a parameter, say) arrives as
// one. A text that is a number in its plain form ("42", "-1.5"; not "007"
// or "1.50") is bound as that number: against a column it takes the
// column's type as the text did, against an expression (LENGTH(V) = ?,
// COUNT(*) > ?) it compares as a number, as on the host.
Value plainNumber(const Value& v)
{
    const std::string* s = std::get_if<std::string>(&v);
    if (!s || s->empty() || s->size() > 16)
        return v;
    size_t start = (*s)[0] == '-' ? 1 : 0;
    size_t point = s->find('.');
    size_t end = point == std::string::npos ? s->size() : point;
    if (!plainDigits(*s, start, end) || (start == 1 && *s == "-0"))
        return v;
    if (point == std::string::npos)
        return static_cast<int64_t>(std::stoll(*s));
    std::string fraction = s->substr(point + 1);
    if (fraction.empty() || fraction.back() == '0' ||
        !std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return v;
    return std::stod(*s);
}

// A decimal with a fraction arrives as its digits; bound as a number it
// compares as one with an expression too, and a DECIMAL column holds it as
// it would have converted the text.
Value decimalNumber(const Value& v)
{
    const std::string* s = std::get_if<std::string>(&v);
    return s ? Value(std::strtod(s->c_str(), nullptr)) : v;
}

// A counted text of the request, converted where it lies; empty when cut
// short (the reader has failed then).
std::string countedText(const Job& job, WireReader& r)
{
    const uint16_t length = r.u16();
    const uint8_t* text = r.current();
    r.skip(length);
    return r.failed() ? std::string() : job.text().toPc(text, length);
}

// Reads a descriptor area: its length, entry count and entries.
bool readDescriptor(Job& job, WireReader& r, std::vector<Column>& columns)
{
    uint16_t areaLength = r.u16();
    uint16_t count = r.u16();
    if (r.failed() || areaLength < 4 || areaLength - 4u > r.remaining())
        return false;
    WireReader area(r.current(), areaLength - 4u);
    r.skip(areaLength - 4u);
    columns.clear();
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t entryLength = area.u16();
        area.u16();  // column number
        Column c;
        c.type = area.u16();
        uint16_t length = area.u16();
        area.u16();  // attribute word
        area.u32();  // value
        c.name = countedText(job, area);
        if (area.failed() || entryLength < 16)
            return false;
        if (c.decimal()) {
            c.length = length >> 8;
            c.scale = static_cast<uint8_t>(length & 0xFF);
            if (c.length == 0 || c.length > 31 || c.scale > c.length)
                return false;
        } else {
            c.length = length;
        }
        columns.push_back(c);
    }
    return true;
}

// Whether a text the client sent reads as a number.
bool numberText(const std::string& s)
{
    size_t start = s.find_first_not_of(' ');
    if (start == std::string::npos)
        return false;
    char* end = nullptr;
    std::strtod(s.c_str() + start, &end);
    return end != s.c_str() + start && s.find_first_not_of(' ', static_cast<size_t>(end - s.c_str())) == std::string::npos;
}

// A text for a marker the host described as a number must read as one.
bool refusedValue(const ServerStatement& statement, size_t i, const Value& v)
{
    const std::string* s = std::get_if<std::string>(&v);
    return s && i < statement.markers.size() && isNumeric(statement.markers[i]) && !numberText(*s);
}

// Reads one layout-1 row of the statement's parameters and binds it; false
// on a row that does not fit its request. A value the host cannot convert
// to its marker's type sets `refused` and is not bound.
bool bindRow(Job& job, WireReader& r, const ServerStatement& statement, bool& refused, bool& nullKey)
{
    const std::vector<Column>& columns = statement.parameters;
    uint16_t rowLength = r.u16();
    if (r.failed() || rowLength < 2 || rowLength - 2u > r.remaining())
        return false;
    WireReader row(r.current(), rowLength - 2u);
    r.skip(rowLength - 2u);
    sqlite3_reset(statement.stmt);
    sqlite3_clear_bindings(statement.stmt);
    int wanted = sqlite3_bind_parameter_count(statement.stmt);
    for (size_t i = 0; i < columns.size(); ++i) {
        bool null = columns[i].nullable() && row.i16() < 0;
        const std::vector<int>& keyMarkers = statement.keyValues.markers;
        nullKey = nullKey || (null && std::find(keyMarkers.begin(), keyMarkers.end(), static_cast<int>(i) + 1) !=
                                          keyMarkers.end());
        Value v;
        if (!readValue(row, columns[i], null, job.text(), v))
            return false;
        refused = refused || refusedValue(statement, i, v);
        bool text = columns[i].ccsid != 65535 && !columns[i].decimal();
        Value bound = columns[i].decimal() ? decimalNumber(v) : text ? plainNumber(v) : v;
        if (static_cast<int>(i) < wanted)
            bindValue(statement.stmt, static_cast<int>(i) + 1, bound);
    }
    return true;
}

void replyNotConvertible(ReplyMessage& reply, uint32_t request)
{
    replySqlError(reply, request, -420, "22018", "Character in CAST argument not valid.");
}

// The statement a request names; a number the job does not hold is noted,
// so that a test can see a client that named one.
ServerStatement* findStatement(Job& job, const Request& request, int16_t number)
{
    auto it = job.statements.find(number);
    if (it != job.statements.end())
        return &it->second;
    job.noteUnknownStatement(request.kind, number);
    return nullptr;
}

void replyNoStatement(ReplyMessage& reply, uint32_t request, int number)
{
    replySqlError(reply, request, -518, "07003", "Statement " + std::to_string(number) + " not prepared.");
}

// The names the statement creates, checked now, and the tables it writes
// with their columns, for the values to be checked as they are written;
// false after replying with the error.
bool takeWriteChecks(Job& job, sqlite3* db, const std::string& sqliteText, ServerStatement& statement,
                     uint32_t request, ReplyMessage& reply)
{
    if (std::optional<HostSqlError> longName = nameTooLong(job.takeCreatedNames())) {
        replySqlError(reply, request, longName->sqlcode, longName->state, longName->text);
        return false;
    }
    for (auto& [schema, name] : job.takeWrittenTables()) {
        std::vector<Column> columns = tableColumns(db, {schema, name});
        statement.writtenTables.push_back({schema, name, std::move(columns)});
    }
    statement.omittedColumn = omittedNotNullColumn(db, sqliteText, statement.writtenTables);
    statement.keyValues = integerKeyValues(db, sqliteText, statement.writtenTables);
    if (!statement.omittedColumn)
        statement.omittedColumn = statement.keyValues.nullWritten;
    return true;
}

struct PreparedText {
    sqlite3* db = nullptr;
    std::string hostText;    // the client's text prepared
    std::string sqliteText;  // as the client's text reads, for the descriptions
    int rc = SQLITE_ERROR;
    std::optional<HostSqlError> refused;  // the host's refusal before SQLite saw it
    std::vector<std::pair<std::string, std::string>> restricted;
};

// Translates the host's text and prepares it into `statement`, read through
// the user's row conditions, with what the job notes of the tables it
// changes, writes and uses taken anew.
PreparedText prepareHostText(Job& job, const std::string& text, ServerStatement& statement)
{
    job.takeChangedTable();
    job.takeWrittenTables();
    job.takeCreatedNames();
    job.takeNeededPrivileges();
    PreparedText p;
    p.hostText = text;
    p.sqliteText = toSqliteDialect(text, job.config().systemName);
    p.db = job.databaseFor(p.sqliteText);
    if (p.db)
        p.sqliteText = withHostTypes(p.db, p.sqliteText);
    RestrictedStatement restricted;
    p.refused = unknownForm(p.sqliteText);
    if (!p.refused && p.db)
        p.refused = restrictToRowConditions(job, withMomentComparisons(p.db, p.sqliteText), restricted);
    job.takeUsedLibraries();
    if (p.refused)
        return p;
    p.restricted = restricted.restricted;
    statement.rowGuard = restricted.guard;
    job.guardRowConditions(restricted.guard, restricted.text);
    const char* tail = nullptr;
    if (p.db)
        p.rc = sqlite3_prepare_v2(p.db, restricted.text.c_str(), static_cast<int>(restricted.text.size()),
                                  statement.stmt.out(), &tail);
    job.endRowConditionGuard();
    return p;
}

// Takes a statement the host runs itself rather than SQLite into
// `statement`; its syntax error when it is a malformed one.
std::optional<HostSqlError> takeHostStatement(const std::string& text, ServerStatement& statement)
{
    if ((statement.libraryChange = libraryStatement(text)) || (statement.aliasChange = memberAliasStatement(text)) ||
        (statement.alterColumn = alterColumnStatement(text)))
        return std::nullopt;
    if (auto label = labelStatement(text)) {
        if (const HostSqlError* malformed = std::get_if<HostSqlError>(&*label))
            return *malformed;
        statement.labelChange = std::get<LabelStatement>(std::move(*label));
    } else if (auto grant = grantStatement(text)) {
        if (const HostSqlError* malformed = std::get_if<HostSqlError>(&*grant))
            return *malformed;
        statement.privilegeChange = std::get<GrantStatement>(std::move(*grant));
    }
    return std::nullopt;
}

} // namespace

void prepareStatement(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    int16_t number = r.i16();
    std::string text = job.text().toPc(r.counted());
    ParseTree tree;
    std::string why;
    if (r.failed() || !readParseTree(r, job.text(), text.size(), tree, why)) {
        replyMalformed(reply, request.number, why.empty() ? "a prepare request cut short" : why);
        return;
    }
    bool release = text.empty() && tree.nodes.empty() && tree.references.empty();
    if (release && !job.statements.count(number))
        job.noteUnknownStatement(request.kind, number);
    job.releaseStatement(number);
    if (release) {
        replySqlOk(reply, request.number);
        return;
    }
    if (!job.testRefusals.empty()) {
        const std::vector<Token> words = tokenize(text);
        if (std::optional<HostSqlError> r = takeTestRefusal(job, words.empty() ? "" : words[0].word, text)) {
            replySqlError(reply, request.number, r->sqlcode, r->state, r->text);
            return;
        }
    }
    ServerStatement statement;
    if (std::optional<HostSqlError> malformed = takeHostStatement(text, statement)) {
        replySqlError(reply, request.number, malformed->sqlcode, malformed->state, malformed->text);
        return;
    }
    if (statement.libraryChange || statement.aliasChange || statement.alterColumn || statement.labelChange ||
        statement.privilegeChange) {
        job.statements[number] = std::move(statement);
        replySqlOk(reply, request.number);
        return;
    }
    if (const std::optional<HostSqlError> member = unknownMember(job, text)) {
        replySqlError(reply, request.number, member->sqlcode, member->state, member->text);
        return;
    }
    const std::optional<std::string> lockQuery = lockTableQuery(text);
    PreparedText p = prepareHostText(job, lockQuery.value_or(text), statement);
    std::string excluded =
        p.rc != SQLITE_OK && p.db ? excludedColumnTable(job, p.restricted, sqlite3_errmsg(p.db)) : std::string();
    // Names SQLite does not know may be system names the host made.
    if (!p.refused && p.rc != SQLITE_OK && p.db && excluded.empty() && unknownNameMessage(sqlite3_errmsg(p.db))) {
        const std::string named = withSqlNames(text, keptSystemNames(job.store()));
        if (named != text) {
            p = prepareHostText(job, named, statement);
            excluded = p.rc != SQLITE_OK && p.db ? excludedColumnTable(job, p.restricted, sqlite3_errmsg(p.db))
                                                 : std::string();
        }
    }
    sqlite3* db = p.db;
    const int prepared = p.rc;
    const std::string& sqliteText = p.sqliteText;
    if (p.refused) {
        replySqlError(reply, request.number, p.refused->sqlcode, p.refused->state, p.refused->text);
        return;
    }
    if (!excluded.empty()) {
        replySqlError(reply, request.number, -551, "42501", notAuthorizedToObject(excluded, "*FILE"));
        return;
    }
    if (prepared != SQLITE_OK) {
        replySqlite(reply, request.number, db, job);
        return;
    }
    statement.changedTable = job.takeChangedTable();
    if (!statement.changedTable.second.empty())
        statement.chosenNames = chosenSystemNames(text);
    statement.libraries = job.takeUsedLibraries();
    statement.neededPrivileges = job.takeNeededPrivileges();
    if (!statement.stmt) {
        replySqlError(reply, request.number, -198, "42617", "The statement text is empty.");
        return;
    }
    if (job.overMemory()) {
        replySqlError(reply, request.number, -904, "57011", "Resource limit exceeded.");
        return;
    }
    if (!takeWriteChecks(job, db, sqliteText, statement, request.number, reply))
        return;
    if (!lockQuery)
        statement.columns = describeResult(db, statement.stmt, sqliteText);
    statement.hostText = p.hostText;
    noteUpdateCursor(job, text, statement);
    if (rowItemLength(statement.columns) > kMaxRowItemData) {
        replyRowTooLong(reply, request.number, "The result row", rowItemLength(statement.columns), kMaxRowItemData);
        return;
    }
    if (!statement.columns.empty())
        reply.recordFormat(request.number, statement.columns);
    int markers = sqlite3_bind_parameter_count(statement.stmt);
    if (markers > 0) {
        std::vector<Column> parameters = describeMarkers(db, sqliteText, markers);
        statement.markers = parameters;
        reply.recordFormat(request.number, parameters, kItemParameterFormat);
        // Until a descriptor area says otherwise, values come in this layout.
        statement.parameters = std::move(parameters);
    }
    job.statements[number] = std::move(statement);
    replySqlOk(reply, request.number);
}

// Reads the descriptor area that comes next in the request and finds
// statement `number`; on either failure replies and returns null.
ServerStatement* describedStatement(Job& job, Request& request, ReplyMessage& reply, int16_t number,
                                    std::vector<Column>& parameters)
{
    if (!readDescriptor(job, request.body, parameters)) {
        replyMalformed(reply, request.number, "a descriptor area that does not fit its request");
        return nullptr;
    }
    ServerStatement* statement = findStatement(job, request, number);
    if (!statement)
        replyNoStatement(reply, request.number, number);
    return statement;
}

void setDescriptor(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    int16_t number = r.i16();
    r.u16();  // field count
    std::vector<Column> parameters;
    ServerStatement* statement = describedStatement(job, request, reply, number, parameters);
    if (!statement)
        return;
    statement->parameters = std::move(parameters);
    replySqlOk(reply, request.number);
}

namespace {

void forgetAhead(ServerStatement& statement)
{
    statement.exhausted = false;
    statement.ahead.clear();
    statement.aheadError.reset();
    statement.aheadReply.clear();
}

bool sameColumns(const std::vector<Column>& a, const std::vector<Column>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Column& x, const Column& y) {
        return x.name == y.name && x.type == y.type && x.length == y.length && x.scale == y.scale &&
               x.ccsid == y.ccsid;
    });
}

// A query whose tables changed since it was prepared, prepared again from
// its text under the user's rights and rules as they are now; it replaces
// the old one only when its result columns are those the client was given,
// so that the client's bindings still hold. False when it does not.
bool renewQuery(Job& job, ServerStatement& statement)
{
    if (statement.columns.empty() || statement.hostText.empty())
        return false;
    job.takeRefusedSql();
    job.takeRefusedChange();
    ServerStatement fresh;
    PreparedText p = prepareHostText(job, statement.hostText, fresh);
    for (std::string& library : job.takeUsedLibraries())
        if (std::find(statement.libraries.begin(), statement.libraries.end(), library) == statement.libraries.end())
            statement.libraries.push_back(std::move(library));
    job.takeRefusedSql();
    job.takeRefusedChange();
    if (p.refused || p.rc != SQLITE_OK || !fresh.stmt ||
        !sameColumns(describeResult(p.db, fresh.stmt, p.sqliteText), statement.columns) ||
        sqlite3_bind_parameter_count(fresh.stmt) != sqlite3_bind_parameter_count(statement.stmt))
        return false;
    sqlite3_transfer_bindings(statement.stmt, fresh.stmt);
    statement.stmt = std::move(fresh.stmt);
    statement.rowGuard = fresh.rowGuard;
    statement.neededPrivileges = job.takeNeededPrivileges();
    return true;
}

// One step of a prepared statement. SQLite prepares a statement again by
// itself when its tables changed, with the restrictions of the first
// prepare: a table that has since gained a rule (a view over a ruled table
// put in its place) is then refused. Such a query is prepared again from
// its text; when that cannot keep its columns the step fails as it did.
int stepStatement(Job& job, ServerStatement& statement)
{
    const int rc = job.step(statement.stmt, statement.rowGuard);
    if (rc != SQLITE_AUTH)
        return rc;
    sqlite3_reset(statement.stmt);
    renewQuery(job, statement);
    // A statement not renewed fails again as before, leaving the job's note
    // of what was refused for the reply.
    return job.step(statement.stmt, statement.rowGuard);
}

size_t rowBytes(const Row& row)
{
    size_t bytes = 0;
    for (const Value& v : row)
        bytes += sizeof v + (std::holds_alternative<std::string>(v) ? std::get<std::string>(v).size() : 0);
    return bytes;
}

// Whether the current row's values together take more than a job may hold:
// each value is bounded by the job memory, a row of many is not.
bool rowPastJobMemory(Job& job, sqlite3_stmt* stmt, size_t columns)
{
    size_t bytes = 0;
    for (size_t i = 0; i < columns; ++i)
        bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, static_cast<int>(i)));
    return bytes > job.config().jobMemory;
}

// Reads rows until `out` holds `count` or kMaxFetchBytes of row data, the
// result ends (exhausted) or SQLite fails (aheadError).
template <class Rows> void stepRows(Job& job, ServerStatement& statement, size_t count, Rows& out)
{
    size_t bytes = 0;
    for (const Row& row : out)
        bytes += rowBytes(row);
    while (out.size() < count && bytes < kMaxFetchBytes && !statement.exhausted && !statement.aheadError) {
        int rc = stepStatement(job, statement);
        if (rc == SQLITE_ROW && rowPastJobMemory(job, statement.stmt, statement.columns.size())) {
            statement.aheadError = HostSqlError{-904, "57011", "Resource limit exceeded."};
        } else if (rc == SQLITE_ROW) {
            if (statement.spare.empty()) {
                out.push_back(statementRow(statement.stmt, statement.columns.size()));
            } else {
                out.push_back(std::move(statement.spare.back()));
                statement.spare.pop_back();
                refillRow(statement.stmt, statement.columns.size(), out.back());
            }
            bytes += rowBytes(out.back());
        } else if (rc == SQLITE_DONE) {
            statement.exhausted = true;
        } else {
            statement.aheadError = sqliteFailure(job.database(), job);
        }
    }
}

// Every value fits its column, and a column described NOT NULL holds no
// null (SQLite's division by zero gives one).
bool rowsFit(const std::vector<Column>& columns, const std::vector<Row>& rows, const HostText& text)
{
    for (const Row& row : rows)
        for (size_t i = 0; i < row.size() && i < columns.size(); ++i)
            if (!valueFits(columns[i], row[i], text) || (isNull(row[i]) && !columns[i].nullable()))
                return false;
    return true;
}

// The next block is read once the reply is on its way (Job::readAhead).
void readAheadLater(Job& job, int16_t number, uint16_t kind, uint32_t count)
{
    ServerStatement& statement = job.statements[number];
    statement.lastFetchKind = kind;
    statement.lastFetchRows = count;
    job.readAheadCursor = number;
}

// A result of exactly one row (a read by key that finds it) comes whole
// with its open, with the end of data, so that the client needs no fetch.
// Anything else (no row, more rows, an error, a value that does not fit) is
// read again from its start by the fetches, as before: a cursor that is
// open but unread then keeps SQLite free to detach other libraries.
void replyWholeSmallResult(Job& job, ServerStatement& statement, uint32_t request, ReplyMessage& reply)
{
    std::vector<Row> rows;
    int rc = SQLITE_ROW;
    while (rows.size() < 2 && (rc = stepStatement(job, statement)) == SQLITE_ROW)
        rows.push_back(statementRow(statement.stmt, statement.columns.size()));
    if (rc == SQLITE_DONE && rows.size() == 1 && rowsFit(statement.columns, rows, job.text())) {
        statement.exhausted = true;
        reply.rows(request, statement.columns, rows);
        reply.sqlMessage(request, 100, 0, "02000", {});
        return;
    }
    sqlite3_reset(statement.stmt);
}

} // namespace

void openCursor(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    int16_t number = r.i16();
    std::vector<Column> parameters;
    ServerStatement* statement = describedStatement(job, request, reply, number, parameters);
    if (!statement)
        return;
    statement->parameters = std::move(parameters);
    if (const std::optional<HostSqlError> revoked = job.revokedPrivilege(statement->neededPrivileges)) {
        replySqlError(reply, request.number, revoked->sqlcode, revoked->state, revoked->text);
        return;
    }
    job.database();
    job.beginHeldWork();
    sqlite3_reset(statement->stmt);
    job.refreshSystemTablesToRun(statement->hostText);
    sqlite3_clear_bindings(statement->stmt);
    bool refused = false, nullKey = false;  // a cursor writes no key
    if (r.remaining() > 0 && !bindRow(job, r, *statement, refused, nullKey)) {
        replyMalformed(reply, request.number, "a parameter row that does not fit its request");
        return;
    }
    if (refused) {
        replyNotConvertible(reply, request.number);
        return;
    }
    statement->open = true;
    forgetAhead(*statement);
    replySqlOk(reply, request.number);
    // An update cursor reads nothing before its first fetch has the lock.
    if (statement->updateLock.empty())
        replyWholeSmallResult(job, *statement, request.number, reply);
}

namespace {

// The rows of one fetch: those read ahead first, then further ones; the
// error that stopped the reading when it left the fetch short.
std::optional<HostSqlError> takeRows(Job& job, ServerStatement& statement, uint32_t count, std::vector<Row>& rows)
{
    size_t taken = std::min<size_t>(count, statement.ahead.size());
    rows.assign(std::make_move_iterator(statement.ahead.begin()),
                std::make_move_iterator(statement.ahead.begin() + long(taken)));
    statement.ahead.erase(statement.ahead.begin(), statement.ahead.begin() + long(taken));
    stepRows(job, statement, count, rows);
    if (statement.aheadError && rows.size() < count)
        return std::exchange(statement.aheadError, std::nullopt);
    return std::nullopt;
}

// The reply of one fetch of `rows`; the last rows come with the end of
// data, so that the client asks no more.
void replyRows(const ServerStatement& statement, uint16_t kind, uint32_t request, const std::vector<Row>& rows,
               bool last, ReplyMessage& reply)
{
    if (kind == kCmdFetchBlock)
        reply.rowBlock(request, statement.columns, rows);
    else
        reply.rows(request, statement.columns, rows);
    if (last)
        reply.sqlMessage(request, 100, 0, "02000", {});
}

void answerFetch(Job& job, ServerStatement& statement, int16_t number, const Request& request, uint32_t count,
                 ReplyMessage& reply)
{
    std::vector<Row> rows;
    if (std::optional<HostSqlError> e = takeRows(job, statement, count, rows)) {
        replySqlError(reply, request.number, e->sqlcode, e->state, e->text);
        return;
    }
    if (rows.empty()) {
        reply.sqlMessage(request.number, 100, 0, "02000", {});
        return;
    }
    if (!rowsFit(statement.columns, rows, job.text())) {
        replySqlError(reply, request.number, -802, "22003", "Data conversion or data mapping error.");
        return;
    }
    const bool last = statement.exhausted && statement.ahead.empty();
    replyRows(statement, request.kind, request.number, rows, last, reply);
    if (!last)
        readAheadLater(job, number, request.kind, count);
}

// The reply made ahead, when this fetch is the one it was made for.
bool answerMadeAhead(Job& job, ServerStatement& statement, int16_t number, const Request& request, uint32_t count,
                     ReplyMessage& reply)
{
    std::vector<uint8_t> made = std::move(statement.aheadReply);
    statement.aheadReply.clear();
    if (made.empty() || request.kind != statement.lastFetchKind || count != statement.lastFetchRows)
        return false;
    reply.answerWith(made, request.number);
    std::swap(statement.ahead, statement.spare);
    statement.ahead.clear();
    if (!statement.exhausted)
        readAheadLater(job, number, request.kind, count);
    return true;
}

} // namespace

// The next block, read and made into its reply while the client decodes
// the last one; the rows stay for a fetch that asks for another block.
void Job::readAhead()
{
    auto found = statements.find(std::exchange(readAheadCursor, 0));
    if (found == statements.end())
        return;
    ServerStatement& statement = found->second;
    if (!statement.open || !statement.ahead.empty() || statement.aheadError)
        return;
    stepRows(*this, statement, statement.lastFetchRows, statement.ahead);
    if (statement.ahead.empty() || statement.aheadError || !rowsFit(statement.columns, statement.ahead, text()))
        return;
    ReplyMessage made(text());
    replyRows(statement, statement.lastFetchKind, 0, statement.ahead, statement.exhausted, made);
    statement.aheadReply = made.bytes();
}

void fetchRows(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    int16_t number = static_cast<int16_t>(r.u16());
    uint32_t count = r.u32();
    r.u16();  // option
    if (r.failed()) {
        replyMalformed(reply, request.number, "a fetch request cut short");
        return;
    }
    ServerStatement* statement = findStatement(job, request, number);
    if (!statement || !statement->open) {
        replySqlError(reply, request.number, -501, "24501", "Cursor " + std::to_string(number) + " not open.");
        return;
    }
    // The single-row fetch asks with a count of -1: one row a request.
    if (count == 0 || count == 0xFFFFFFFFu)
        count = 1;
    if (count > kMaxFetchRows)
        count = kMaxFetchRows;
    if (!lockForFetch(job, *statement, request.number, reply))
        return;
    if (!answerMadeAhead(job, *statement, number, request, count, reply))
        answerFetch(job, *statement, number, request, count, reply);
    // Without held work each statement is its own unit of work.
    if (!job.holdsWork())
        endUpdateLocks(job);
}

namespace {

// A value its column cannot hold; one that came as a parameter value is
// the host's conversion error on a parameter, with the same state.
void replyWriteFault(ReplyMessage& reply, uint32_t request, const HostSqlError& fault, bool fromParameters)
{
    if (fromParameters && (fault.sqlcode == -404 || fault.sqlcode == -406))
        replySqlError(reply, request, -302, fault.state, "Conversion error on host variable or parameter *N.");
    else
        replySqlError(reply, request, fault.sqlcode, fault.state, fault.text);
}

// Runs the statement once per parameter row (once without rows); false
// after replying with the error of the first run that fails.
bool runParameterRows(Job& job, Request& request, ServerStatement& statement, uint16_t rowCount,
                      WrittenValueCheck& check, uint32_t& changed, ReplyMessage& reply)
{
    sqlite3* db = job.database();
    uint16_t runs = rowCount == 0 ? 1 : rowCount;
    for (uint16_t i = 0; i < runs; ++i) {
        bool refused = false, nullKey = false;
        if (rowCount > 0 && !bindRow(job, request.body, statement, refused, nullKey)) {
            replyMalformed(reply, request.number, "a parameter row that does not fit its request");
            return false;
        }
        if (refused) {
            replyNotConvertible(reply, request.number);
            return false;
        }
        // SQLite would number the row; the host holds no null in its key.
        if (nullKey && statement.keyValues.nullBound) {
            const HostSqlError& e = *statement.keyValues.nullBound;
            replySqlError(reply, request.number, e.sqlcode, e.state, e.text);
            return false;
        }
        if (rowCount == 0)
            sqlite3_reset(statement.stmt);
        if (!statement.changedTable.second.empty()) {
            if (!runTableChange(job, statement, request.number, reply))
                return false;
            continue;
        }
        int rc;
        while ((rc = job.step(statement.stmt, statement.rowGuard)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            replySqlite(reply, request.number, db, job);
        else if (check.fault())
            replyWriteFault(reply, request.number, *check.fault(), rowCount > 0);
        sqlite3_reset(statement.stmt);
        if (rc != SQLITE_DONE || check.fault())
            return false;
        changed += static_cast<uint32_t>(sqlite3_changes(db));
        check.storeCutValues();
    }
    return true;
}

} // namespace

void executeStatement(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    int16_t number = r.i16();
    uint16_t rowCount = r.u16();
    if (r.failed()) {
        replyMalformed(reply, request.number, "an execute request cut short");
        return;
    }
    ServerStatement* statement = findStatement(job, request, number);
    if (!statement) {
        replyNoStatement(reply, request.number, number);
        return;
    }
    if (statement->libraryChange) {
        runLibraryStatement(job, *statement->libraryChange, request.number, reply);
        return;
    }
    if (statement->aliasChange) {
        runMemberAliasStatement(job, *statement->aliasChange, request.number, reply);
        return;
    }
    if (statement->alterColumn) {
        runAlterColumn(job, *statement->alterColumn, request.number, reply);
        return;
    }
    if (statement->labelChange) {
        runLabelStatement(job, *statement->labelChange, request.number, reply);
        return;
    }
    if (statement->privilegeChange) {
        runGrantStatement(job, *statement->privilegeChange, request.number, reply);
        return;
    }
    if (const std::optional<HostSqlError> revoked = job.revokedPrivilege(statement->neededPrivileges)) {
        replySqlError(reply, request.number, revoked->sqlcode, revoked->state, revoked->text);
        return;
    }
    if (const std::optional<HostSqlError>& omitted = statement->omittedColumn) {
        replySqlError(reply, request.number, omitted->sqlcode, omitted->state, omitted->text);
        return;
    }
    sqlite3* db = job.database();
    job.beginHeldWork();
    job.refreshSystemTablesToRun(statement->hostText);
    // An insert or update the host refuses stores nothing, not even the
    // rows of its parameter rows before the refused one.
    bool writes = !statement->writtenTables.empty();
    if (writes)
        sqlite3_exec(db, "SAVEPOINT kvhost_execute", nullptr, nullptr, nullptr);
    uint32_t changed = 0;
    bool done;
    {
        WrittenValueCheck check(db, statement->writtenTables, job.text());
        done = runParameterRows(job, request, *statement, rowCount, check, changed, reply);
    }
    if (writes && !done)
        sqlite3_exec(db, "ROLLBACK TO kvhost_execute", nullptr, nullptr, nullptr);
    if (writes)
        sqlite3_exec(db, "RELEASE kvhost_execute", nullptr, nullptr, nullptr);
    if (done)
        replySqlOk(reply, request.number, changed);
}

void closeCursor(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    int16_t number = static_cast<int16_t>(r.u16());
    if (r.failed()) {
        replyMalformed(reply, request.number, "a close request cut short");
        return;
    }
    // Closing a statement the job does not hold is the client's error, as
    // on the host; the job goes on.
    ServerStatement* statement = findStatement(job, request, number);
    if (!statement) {
        replySqlError(reply, request.number, -501, "24501", "Cursor " + std::to_string(number) + " not open.");
        return;
    }
    sqlite3_reset(statement->stmt);
    statement->open = false;
    forgetAhead(*statement);
    replySqlOk(reply, request.number);
}

namespace {

void endTransaction(Job& job, Request& request, ReplyMessage& reply, const char* sql)
{
    request.body.u16();  // option
    sqlite3* db = job.database();
    if (db && !sqlite3_get_autocommit(db) && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        replySqlite(reply, request.number, db, job);
        return;
    }
    endUpdateLocks(job);
    replySqlOk(reply, request.number);
}

} // namespace

void commitWork(Job& job, Request& request, ReplyMessage& reply) { endTransaction(job, request, reply, "COMMIT"); }

void rollbackWork(Job& job, Request& request, ReplyMessage& reply)
{
    // A rollback closes the cursors, as the host does: none goes on over
    // rows that were taken back.
    for (auto& [number, statement] : job.statements) {
        if (statement.open)
            sqlite3_reset(statement.stmt);
        statement.open = false;
        forgetAhead(statement);
    }
    endTransaction(job, request, reply, "ROLLBACK");
}

} // namespace kvhost
