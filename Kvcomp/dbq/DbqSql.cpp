/*
 * Builds the SQL text of a query document and hands it back as a memory handle. DbqBuildSql enters
 * BuildSql, which has BuildText make each query current in turn and run one Builder over it. The
 * queries share a single TextBuffer, are joined by UNION or UNION ALL, and get one ORDER BY at the
 * end; the finished text then goes through the correlation-name and parenthesis rewrites. Item
 * lists come from whichever query is current, so MakeCurrent must precede Statement. Steps return
 * 0 or a negative code, and the first non-zero code ends the build.
 */
#include "DbqSql.h"

#include "DbqDocument.h"
#include "DbqItemList.h"
#include "DbqLocale.h"
#include "DbqStrings.h"
#include "DbqText.h"
#include "DbqTextBuffer.h"
#include "dbq.h"

#include <cstring>

namespace dbq {
namespace {

// Results are tested with a plain if (code), so these values must stay non-zero. DbqBuildSql
// repeats the value of kSelectFails as a literal.
constexpr int kNoTable = -1, kNoQuery = -2, kNoBuffer = -31, kNotCurrent = -28, kSelectFails = -19,
              kNoDialect = -24, kNoList = -23, kNoText = -26, kNoFrom = -3, kNoUnion = -22, kOrderBy = -8;

// A type without a connector gives null, not an empty text, so callers skip the word and its space
// together.
const char* Connector(int type)
{
    switch (type) {
    case 1: return String(75);
    case 2: return String(68);
    case 4: return String(77);
    case 5: return String(76);
    case 6: return String(74);
    default: return nullptr;
    }
}

struct Item {
    // Position carries the meaning: in select and sort items string 0 is the expression, and in
    // sort items string 1 is the direction.
    std::vector<std::string> strings;
    int type;
};

// The items of the current query's list of a kind; false with code set.
bool ReadItems(DbqHandle document, int kind, std::vector<Item>& items, int& code)
{
    // The list is a copy owned here, so once it exists every way out must release the view and
    // then free the list.
    DbqHandle list = CopyCurrentList(document, kind);
    if (!list)
        return code = kNoList, false;
    ListView view(list);
    for (int i = 0; view && i < view.Count(); ++i) {
        const DbqItem& item = view.Items()[i];
        Locked<char> text(item.text);
        if (item.text && !text) {
            view.Release();
            FreeList(list);
            return code = kNoText, false;
        }
        // The stored length is capped by the size of the text's block and a negative one counts as
        // 0: a length of 50 on a 20-byte block reads at most 20 bytes.
        std::size_t length = text ? std::min<std::size_t>(text.Bytes(), item.length < 0 ? 0 : item.length) : 0;
        items.push_back({ItemStrings(text.get(), length), item.type});
    }
    view.Release();
    FreeList(list);
    return true;
}

// Each "," and list separator outside single quotes written as ",".
std::string InListCommas(const std::string& text)
{
    const std::string& separator = Locale().list;
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\'')
            quoted = !quoted;
        // With ";" as separator, 1;2;'a;b' becomes 1,2,'a;b'. A doubled quote inside a literal
        // flips the state twice and so leaves it unchanged.
        if (!quoted && text.compare(i, separator.size(), separator) == 0) {
            out += ',';
            i += separator.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

class Builder {
public:
    Builder(DbqHandle document, TextBuffer& buffer) : fDoc(document), fText(buffer) {}
    int Statement(int query, int dialect);
    int OrderBy();

private:
    bool Write(const std::string& text) { return fText.Write(text); }
    int SelectList(const std::vector<Item>& items);
    int FromList();
    int JoinConditions(int query, int dialect, const std::vector<Item>& items);
    int Conditions(const std::vector<Item>& items);

    DbqHandle fDoc;
    TextBuffer& fText;
};

int Builder::SelectList(const std::vector<Item>& items)
{
    // An empty select list is an error, whereas Statement simply leaves out empty join, WHERE and
    // HAVING lists.
    if (items.empty())
        return kSelectFails;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string expression = items[i].strings.empty() ? "" : items[i].strings[0];
        if (LeavesStatement(expression) || !Write((i ? ", " : "") + expression))
            return kSelectFails;
    }
    return Write(" ") ? 0 : kSelectFails;
}

int Builder::FromList()
{
    DocView doc(fDoc);
    if (!doc || !Write(std::string(String(64)) + " "))
        return kNoFrom;
    Locked<DbqTable> tables(doc->tables);
    for (int i = 0; i < doc.Tables(); ++i) {
        // The alias, when there is one, stands in for the table name. FieldText stops at the end
        // of the field, so a name that fills it needs no zero byte.
        std::string_view alias = FieldText(tables[i].alias, sizeof tables[i].alias);
        std::string reference(alias.empty() ? FieldText(tables[i].name, sizeof tables[i].name) : alias);
        if (LeavesStatement(reference) || !Write((i ? ", " : "") + reference + " "))
            return kNoFrom;
    }
    return Write(" ") ? 0 : kNoFrom;
}

int Builder::JoinConditions(int query, int dialect, const std::vector<Item>& items)
{
    std::int16_t joinType = 0;
    GetQueryFlag(fDoc, query, QueryFlag::JoinType, joinType);
    std::string text;
    // Dialect 2 puts *PARTOUT or *INNER in front of WHERE, chosen by the query's join flag.
    if (dialect == 2)
        text += std::string(String(joinType != 0 ? 65 : 66)) + " ";
    text += std::string(String(67)) + " ";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The first join condition follows WHERE directly, so its own connector is ignored.
        // Conditions differs: there the first item's connector is written too, which lets a list
        // begin with NOT.
        const char* connector = i ? Connector(items[i].type) : nullptr;
        if (connector)
            text += std::string(connector) + " ";
        for (std::size_t s = 0; s < items[i].strings.size(); ++s)
            text += items[i].strings[s] + (s + 1 < items[i].strings.size() ? " " : "");
        text += " ";
        for (const std::string& s : items[i].strings) {
            if (LeavesStatement(s))
                return kSelectFails;
        }
    }
    return Write(text + " ") ? 0 : kSelectFails;
}

// The items of a WHERE or HAVING list, with their connectors, run-time
// values and IN lists.
int Builder::Conditions(const std::vector<Item>& items)
{
    std::string text;
    for (const Item& item : items) {
        if (const char* connector = Connector(item.type))
            text += std::string(connector) + " ";
        for (std::size_t s = 0; s < item.strings.size(); ++s) {
            const std::string& part = item.strings[s];
            bool afterIn = s > 0 && item.strings[s - 1] == String(325);
            // A leading "?" marks a run-time value: ?X is written as " ? X", or as "( ? )X" after
            // IN, which takes a parenthesised list.
            if (!part.empty() && part[0] == '?') {
                text += (afterIn ? "( ? )" : " ? ") + part.substr(1);
                if (LeavesStatement(part.substr(1)))
                    return kSelectFails;
                continue;
            }
            // Separators must become commas before the check: with ";" as list separator, 1;2
            // would otherwise be refused by LeavesStatement.
            std::string written = afterIn ? InListCommas(part) : part;
            if (LeavesStatement(written))
                return kSelectFails;
            // The fourth string is the upper bound of a range, so AND goes before it: A, BETWEEN,
            // 1, 5 gives "A BETWEEN 1 AND 5 ".
            text += (s == 3 ? std::string(String(68)) + " " : "") + written + " ";
        }
    }
    return Write(text) ? 0 : kSelectFails;
}

int Builder::Statement(int query, int dialect)
{
    std::int16_t distinct = 0;
    GetQueryFlag(fDoc, query, QueryFlag::Distinct, distinct);
    std::string select = std::string(String(62)) + " ";
    if (dialect == 1 && distinct)
        select += std::string(String(63)) + " ";
    if (!Write(select))
        return kSelectFails;
    // Indexed directly by list kind, so the kinds from kSelect to kHaving must stay within 0 to 4.
    // The sort list is read separately by OrderBy.
    std::vector<Item> lists[5];
    int code = 0;
    for (int kind = kSelect; kind <= kHaving; ++kind) {
        if (!ReadItems(fDoc, kind, lists[kind], code))
            return code;
    }
    if ((code = SelectList(lists[kSelect])) || (code = FromList()))
        return code;
    bool joined = !lists[kJoin].empty();
    if (joined && (code = JoinConditions(query, dialect, lists[kJoin])))
        return code;
    if (!lists[kWhere].empty()) {
        // The parentheses keep an OR inside the WHERE list from loosening the join conditions, as
        // in J AND ( A OR B ). When a Write fails code is still 0, hence the fallback value.
        if (!Write(std::string(String(joined ? 68 : 67)) + " ( ") || (code = Conditions(lists[kWhere])) ||
            !Write(") "))
            return code ? code : kSelectFails;
    }
    if (!lists[kHaving].empty()) {
        if (!Write(std::string(String(70)) + " ") || (code = Conditions(lists[kHaving])))
            return code ? code : kSelectFails;
    }
    return 0;
}

// Sort items by the number of their expression in the last select list;
// ", " only between items written, and no clause when none is.
int Builder::OrderBy()
{
    std::vector<Item> select, sort;
    int code = 0;
    if (!ReadItems(fDoc, kSelect, select, code) || !ReadItems(fDoc, kSort, sort, code))
        return kOrderBy;
    if (sort.empty())
        return 0;
    if (select.empty())
        return kOrderBy;
    std::string items;
    for (const Item& item : sort) {
        std::string expression = item.strings.empty() ? "" : item.strings[0];
        std::string direction = item.strings.size() > 1 ? item.strings[1] : "";
        // Select items A, B, C with sort items C DESC and A ASC give "ORDER BY 3 DESC, 1 ASC ".
        // The first match wins when an expression is selected twice, and a sort item that matches
        // nothing is passed over.
        for (std::size_t n = 0; n < select.size(); ++n) {
            if (!select[n].strings.empty() && select[n].strings[0] == expression) {
                if (LeavesStatement(direction))
                    return kOrderBy;
                items += (items.empty() ? "" : ", ") + std::to_string(n + 1) + " " + direction;
                break;
            }
        }
    }
    if (items.empty())
        return 0;
    return Write(std::string(String(71)) + " " + items + " ") ? 0 : kOrderBy;
}

int BuildText(DbqHandle document, TextBuffer& buffer)
{
    int queries, dialect;
    {
        // The view lives only in this scope, so it is closed before the builder opens its own; the
        // counts and dialect are copied out for later use.
        DocView doc(document);
        if (!doc || doc.Tables() == 0)
            return kNoTable;
        if (doc.Queries() == 0)
            return kNoQuery;
        queries = doc.Queries();
        dialect = doc->dialect;
    }
    if (!buffer.Made())
        return kNoBuffer;
    Builder builder(document, buffer);
    for (int query = 0; query < queries; ++query) {
        if (!MakeCurrent(document, query))
            return kNotCurrent;
        if (int code = builder.Statement(query, dialect))
            return code;
        if (query + 1 < queries) {
            // The flag belongs to the later query and says how it attaches to the one before: 1 on
            // query 1 writes UNION between queries 0 and 1, another value UNION ALL.
            std::int16_t unionType = 0;
            if (!GetQueryFlag(document, query + 1, QueryFlag::Union, unionType))
                return kNoUnion;
            if (!buffer.Write(std::string(String(unionType == 1 ? 72 : 73)) + " "))
                return kSelectFails;
        }
    }
    // The last query is still current here, so sort positions refer to its select list.
    return builder.OrderBy();
}

} // namespace

std::vector<std::string> ItemStrings(const char* text, std::size_t length)
{
    std::vector<std::string> strings;
    std::size_t at = 0;
    // The bytes A, 0, =, 0, 5, 0, 0 give the strings A, = and 5. A last string without a zero byte
    // is taken up to length, and a null text is fine as long as length is 0.
    while (at < length && text[at]) {
        std::string_view rest(text + at, length - at);
        std::size_t end = rest.find('\0');
        strings.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        at += end + 1;
    }
    return strings;
}

bool LeavesStatement(const std::string& text)
{
    // Each quote kind is ignored while the other is open, so 'A;B' passes and A;B does not. At the
    // last character compare sees a single byte, which can't equal a two-byte mark.
    bool single = false, dual = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\'' && !dual)
            single = !single;
        else if (c == '"' && !single)
            dual = !dual;
        else if (!single && !dual &&
                 (c == ';' || text.compare(i, 2, "--") == 0 || text.compare(i, 2, "/*") == 0))
            return true;
    }
    return false;
}

void RemoveUnmatchedParentheses(std::string& text)
{
    // The forward pass drops each ")" that has nothing open, the backward pass each "(" that is
    // never closed: (a))(b becomes (a)(b and then (a)b. The second pass builds its result
    // reversed, so it is turned round at the end.
    std::string left;
    int open = 0;
    bool quoted = false;
    for (char c : text) {
        quoted = c == '\'' ? !quoted : quoted;
        if (!quoted && c == ')' && open == 0)
            continue;
        open += !quoted && c == '(' ? 1 : !quoted && c == ')' ? -1 : 0;
        left += c;
    }
    std::string right;
    int close = 0;
    quoted = false;
    for (auto c = left.rbegin(); c != left.rend(); ++c) {
        quoted = *c == '\'' ? !quoted : quoted;
        if (!quoted && *c == '(' && close == 0)
            continue;
        close += !quoted && *c == ')' ? 1 : !quoted && *c == '(' ? -1 : 0;
        right += *c;
    }
    text.assign(right.rbegin(), right.rend());
}

int BuildSql(DbqHandle document, DbqHandle& sql)
{
    sql = 0;
    int current;
    {
        DocView doc(document);
        if (!doc)
            return kNoTable;
        current = doc->currentQuery;
    }
    TextBuffer buffer(1024, 128);
    int code = BuildText(document, buffer);
    int dialect = 0;
    {
        DocView doc(document);
        // Building moves the current query; it is put back before code is tested, so a failed
        // build restores it too.
        doc->currentQuery = static_cast<std::int16_t>(current);
        dialect = doc->dialect;
    }
    if (code)
        return code;
    // Write stores no terminator of its own, and the block is read as a C string below.
    if (!buffer.Write("", 1))
        return kSelectFails;
    DbqHandle block = buffer.Take();
    std::string text;
    {
        Locked<char> bytes(block);
        text = bytes ? bytes.get() : "";
    }
    // Take ended the buffer's ownership, so the block must be freed here, after the inner scope
    // has unlocked it.
    Free(block);
    if (!WriteCorrelationNames(document, dialect, text))
        return kSelectFails;
    RemoveUnmatchedParentheses(text);
    // The size counts the zero byte. The new block belongs to the caller, and sql stays 0 on the
    // failing paths.
    sql = AllocCopy(text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    return sql ? 0 : kSelectFails;
}

} // namespace dbq

extern "C" int32_t DbqBuildSql(DBQHANDLE document, DBQHANDLE* sql, uint32_t option1, uint32_t option2)
{
    if (!sql)
        return -19;
    return dbq::BuildSql(document, *sql);
}
