#include "row_conditions.h"

#include "catalog.h"
#include "job.h"

#include <algorithm>
#include <climits>

namespace kvhost {

namespace {

constexpr int16_t kStmtUpdate = -46, kStmtDelete = -20;
constexpr int16_t kTableReference = -215, kQualifiedName = -210, kNamePart = -211, kCorrelation = -214;
constexpr int16_t kColon = -357, kWhereClause = -271, kSetList = -234, kSearchCondition = -280;
constexpr int16_t kSelectList = -250, kQualifiedSelectAll = -218;

struct Span {
    size_t begin = SIZE_MAX;
    size_t end = 0;
    bool empty() const { return begin >= end; }
};

// One change of the text: `length` bytes at `at` replaced.
struct Edit {
    size_t at;
    size_t length;
    std::string replacement;
};

// The tree's nodes with their parents and the text each subtree covers.
class TreeText {
public:
    TreeText(const ParseTree& tree, const std::string& text) : tree_(tree), text_(text)
    {
        size_t n = tree.nodes.size();
        parents_.assign(n, -1);
        spans_.resize(n);
        for (size_t i = 0; i < n; ++i)
            for (int c = tree.nodes[i].child; c >= 0; c = tree.nodes[size_t(c)].peer)
                parents_[size_t(c)] = int(i);
        // Children come after their parent in depth-first order.
        for (size_t i = n; i-- > 0;) {
            const TreeNode& node = tree.nodes[i];
            if (node.length > 0)
                spans_[i] = {node.offset, size_t(node.offset) + node.length};
            for (int c = node.child; c >= 0; c = tree.nodes[size_t(c)].peer) {
                spans_[i].begin = std::min(spans_[i].begin, spans_[size_t(c)].begin);
                spans_[i].end = std::max(spans_[i].end, spans_[size_t(c)].end);
            }
        }
    }
    int size() const { return int(tree_.nodes.size()); }
    int parent(int node) const { return parents_[size_t(node)]; }
    int16_t type(int node) const { return tree_.nodes[size_t(node)].type; }
    Span span(int node) const { return spans_[size_t(node)]; }
    std::string text(int node) const
    {
        Span s = span(node);
        return s.empty() ? std::string() : text_.substr(s.begin, s.end - s.begin);
    }
    std::vector<int> children(int node) const
    {
        std::vector<int> found;
        for (int c = tree_.nodes[size_t(node)].child; c >= 0; c = tree_.nodes[size_t(c)].peer)
            found.push_back(c);
        return found;
    }
    int child(int node, int16_t type) const
    {
        for (int c : children(node))
            if (this->type(c) == type)
                return c;
        return -1;
    }

private:
    const ParseTree& tree_;
    const std::string& text_;
    std::vector<int> parents_;
    std::vector<Span> spans_;
};

// A name as the host compares it: unquoted as written, else upper case
// (\NAME\ too).
std::string nameOf(const std::string& written)
{
    std::string name = trimRight(written);
    if (name.size() > 2 && name.front() == '\\' && name.back() == '\\')
        return upper(name.substr(1, name.size() - 2));
    if (name.size() < 2 || name.front() != '"' || name.back() != '"')
        return upper(name);
    std::string plain;
    for (size_t i = 1; i + 1 < name.size(); ++i) {
        plain += name[i];
        if (name[i] == '"' && name[i + 1] == '"')
            ++i;
    }
    return plain;
}

struct Target {
    int name = -1; // the qualified-name node
    std::string library;
    std::string table;
};

// The library and table a reference reads, resolved as the job resolves
// unqualified names: the default collection first, then the library list.
bool resolve(Job& job, const TreeText& t, int reference, const CatalogSettings& settings, Target& out)
{
    out.name = t.child(reference, kQualifiedName);
    if (out.name < 0)
        return false;
    std::vector<std::string> parts;
    for (int c : t.children(out.name)) {
        if (t.type(c) == kColon)
            break;
        if (t.type(c) == kNamePart)
            parts.push_back(nameOf(t.text(c)));
    }
    if (parts.empty())
        return false;
    std::string library = parts.size() >= 2 ? parts[parts.size() - 2] : std::string("*LIBL");
    if (library == "*CURLIB")
        library = job.defaultCollection();
    // Statements name tables by their system names; long names are the
    // catalog's listing only.
    auto named = [&](const std::optional<std::string>& owner) {
        std::vector<CatalogTable> found = namedTables(job, owner, parts.back(), settings);
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](const CatalogTable& t) { return upper(t.name) != upper(parts.back()); }),
                    found.end());
        return found;
    };
    std::vector<CatalogTable> found;
    if (library == "*LIBL" && !job.defaultCollection().empty())
        found = named(job.defaultCollection());
    if (found.empty())
        found = named(library == "*LIBL" ? std::optional<std::string>() : library);
    if (found.empty())
        return false;
    out.library = found.front().library;
    out.table = found.front().name;
    return true;
}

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
    return depth == 0 && quote == 0 && condition.find_first_not_of(' ') != std::string::npos;
}

bool plainText(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::string qualified(const Target& target) { return quotedName(target.library) + "." + quotedName(target.table); }

// The columns of the table the user may see, as a select list: a column
// the user is excluded from is left out, so that the restriction itself
// does not read it (the statement naming one is then refused as ever).
std::string visibleColumns(Job& job, const CatalogSettings& settings, const Target& target)
{
    std::string list;
    bool excluded = false;
    for (const CatalogColumn& column : columnsOf(job, target.library, target.table)) {
        if (settings.find(target.library, target.table, column.name).hidden)
            excluded = true;
        else
            list += (list.empty() ? "" : ", ") + quotedName(column.name);
    }
    return excluded && !list.empty() ? list : "*";
}

// Whether a select list of the statement is * or names a table's *.
bool selectsAll(const TreeText& t)
{
    for (int i = 0; i < t.size(); ++i) {
        if (t.type(i) == kQualifiedSelectAll)
            return true;
        if (t.type(i) != kSelectList)
            continue;
        std::string list = t.text(i);
        list.erase(std::remove(list.begin(), list.end(), ' '), list.end());
        if (list == "*")
            return true;
    }
    return false;
}

// A table read in a query or subquery becomes the restricted rows of it,
// under the name the statement knows it by.
Edit readEdit(const TreeText& t, int reference, const Target& target, const std::string& condition,
              const std::string& columns)
{
    Span name = t.span(target.name);
    std::string restricted = "(SELECT " + columns + " FROM " + qualified(target) + " WHERE (" + condition + "))";
    if (t.child(reference, kCorrelation) < 0)
        restricted += " AS " + quotedName(target.table);
    return {name.begin, name.end - name.begin, restricted};
}

// The table an UPDATE or DELETE changes: its WHERE clause gets the condition.
void changeEdits(const TreeText& t, int reference, const Target& target, const std::string& condition,
                 std::vector<Edit>& edits)
{
    Span name = t.span(target.name);
    edits.push_back({name.begin, name.end - name.begin, qualified(target)});
    int where = t.child(0, kWhereClause);
    int searched = where >= 0 ? t.child(where, kSearchCondition) : -1;
    if (searched >= 0) {
        Span s = t.span(searched);
        edits.push_back({s.begin, 0, "("});
        edits.push_back({s.end, 0, ") AND (" + condition + ")"});
        return;
    }
    int anchor = t.child(0, kSetList);
    Span after = t.span(anchor >= 0 ? anchor : reference);
    edits.push_back({after.end, 0, " WHERE (" + condition + ")"});
}

} // namespace

bool restrictToRowConditions(Job& job, const ParseTree& tree, std::string& text, std::string& refused,
                             std::vector<std::pair<std::string, std::string>>& restricted)
{
    if (tree.nodes.empty())
        return true;
    TreeText t(tree, text);
    CatalogSettings settings(job.config().dataFolder, job.user);
    int16_t kind = tree.nodes[0].type;
    std::vector<Edit> edits;
    for (int i = 0; i < int(tree.nodes.size()); ++i) {
        Target target;
        if (t.type(i) != kTableReference || !resolve(job, t, i, settings, target))
            continue;
        std::string condition = settings.find(target.library, target.table).rowCondition;
        bool changed = t.parent(i) == 0;
        if (condition.find_first_not_of(' ') == std::string::npos || t.span(target.name).empty() ||
            (changed && kind != kStmtUpdate && kind != kStmtDelete)) // rows written or under a cursor
            continue;
        if (!selfContained(condition) || !plainText(text)) {
            refused = target.table + " in " + target.library;
            return false;
        }
        if (changed) {
            changeEdits(t, i, target, condition, edits);
        } else {
            const std::string columns = visibleColumns(job, settings, target);
            // Every column through * takes the excluded one too: refused, as without a rule.
            if (columns != "*" && selectsAll(t)) {
                refused = target.table + " in " + target.library;
                return false;
            }
            edits.push_back(readEdit(t, i, target, condition, columns));
        }
        restricted.emplace_back(upper(target.library), upper(target.table));
    }
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
    for (const Edit& e : edits)
        text.replace(e.at, e.length, e.replacement);
    return true;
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
