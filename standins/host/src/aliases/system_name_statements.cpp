#include "system_name_statements.h"
#include "table_definitions.h"

#include "codepage.h"
#include "dialect_tokens.h"

#include <set>

namespace kvhost {

namespace {

// A name as SQL writes it: plain when it is an ordinary upper-case name.
std::string written(const std::string& name)
{
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
        plain = plain && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (plain)
        return name;
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Whether the token at `i` is the period, or the slash of the system naming,
// between a library and a table.
bool libraryMark(const std::vector<Token>& t, size_t i)
{
    return i < t.size() && (t[i].text == "." || t[i].text == "/");
}

// The one name the entries that `matches` give stand for; empty when none
// or more than one.
template <typename Match, typename NameOf>
std::string onlyName(const std::vector<KeptSystemName>& kept, Match matches, NameOf nameOf)
{
    std::set<std::string> names;
    for (const KeptSystemName& k : kept)
        if (matches(k))
            names.insert(nameOf(k));
    return names.size() == 1 ? *names.begin() : std::string();
}

// Which kept names the words of one statement stand for.
class NameResolver {
public:
    NameResolver(const std::vector<Token>& tokens, const std::vector<KeptSystemName>& kept) : kept_(kept)
    {
        for (const KeptSystemName& k : kept)
            libraries_.insert(k.library);
        for (size_t i = 0; i < tokens.size(); ++i) {
            const std::string word = upper(heldName(tokens[i]));
            for (const KeptSystemName& k : kept)
                if (word == upper(k.table) || (k.column.empty() && tablePlace(tokens, i) && word == upper(k.systemName)))
                    named_.insert({k.library, k.table});
        }
    }

    // The SQL name the word at `i` stands for; empty when none.
    std::string sqlName(const std::vector<Token>& t, size_t i) const
    {
        const std::string word = upper(heldName(t[i]));
        if (tablePlace(t, i)) {
            const std::string library = i >= 2 && libraryMark(t, i - 1) ? upper(heldName(t[i - 2])) : std::string();
            return onlyName(kept_, [&](const KeptSystemName& k) {
                return k.column.empty() && upper(k.systemName) == word && (library.empty() || k.library == library);
            }, [](const KeptSystemName& k) { return k.table; });
        }
        return onlyName(kept_, [&](const KeptSystemName& k) {
            return !k.column.empty() && upper(k.systemName) == word && named_.count({k.library, k.table});
        }, [](const KeptSystemName& k) { return k.column; });
    }

private:
    // Whether the word at `i` names a table: after a library and a period or
    // slash, before a period (a column's qualifier), or after FROM, JOIN, INTO,
    // UPDATE or TABLE.
    bool tablePlace(const std::vector<Token>& t, size_t i) const
    {
        static const std::set<std::string> before{"FROM", "JOIN", "INTO", "UPDATE", "TABLE"};
        if (i >= 2 && libraryMark(t, i - 1))
            return libraries_.count(upper(heldName(t[i - 2]))) > 0;
        return (i + 1 < t.size() && t[i + 1].text == ".") || (i >= 1 && before.count(t[i - 1].word));
    }

    const std::vector<KeptSystemName>& kept_;
    std::set<std::string> libraries_;
    std::set<std::pair<std::string, std::string>> named_;  // library and table
};

// The table a CREATE or ALTER TABLE names, without its library.
std::string tableNamed(const std::vector<Token>& t)
{
    size_t i = 0;
    while (i < t.size() && t[i].word != "TABLE")
        ++i;
    ++i;
    if (i + 3 < t.size() && t[i].word == "IF" && t[i + 1].word == "NOT" && t[i + 2].word == "EXISTS")
        i += 3;
    if (i + 2 < t.size() && libraryMark(t, i + 1))
        i += 2;
    return i < t.size() ? heldName(t[i]) : std::string();
}

} // namespace

std::string withSqlNames(const std::string& hostSql, const std::vector<KeptSystemName>& kept)
{
    if (kept.empty())
        return hostSql;
    std::vector<Token> tokens = tokenize(hostSql);
    const NameResolver resolver(tokens, kept);
    bool changed = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (heldName(tokens[i]).empty())
            continue;
        const std::string name = resolver.sqlName(tokens, i);
        if (!name.empty()) {
            tokens[i].text = written(name);
            changed = true;
        }
    }
    return changed ? joined(tokens) : hostSql;
}

std::vector<KeptSystemName> chosenSystemNames(const std::string& hostSql)
{
    const std::vector<Token> t = tokenize(hostSql);
    std::vector<KeptSystemName> chosen;
    std::string table;
    for (size_t i = 1; i + 2 < t.size(); ++i) {
        if (t[i].word != "FOR")
            continue;
        const std::string named = heldName(t[i - 1]);
        if (t[i + 1].word == "SYSTEM" && t[i + 2].word == "NAME" && i + 3 < t.size())
            chosen.push_back({{}, table = named, {}, heldName(t[i + 3])});
        else if (t[i + 1].word == "COLUMN")
            chosen.push_back({{}, {}, named, heldName(t[i + 2])});
        else if (columnSystemNameAt(t, i))
            chosen.push_back({{}, {}, named, heldName(t[i + 1])});
    }
    if (table.empty())
        table = tableNamed(t);
    for (KeptSystemName& k : chosen)
        k.table = table;
    return chosen;
}

bool unknownNameMessage(const std::string& message)
{
    return message.rfind("no such column: ", 0) == 0 || message.rfind("no such table: ", 0) == 0;
}

} // namespace kvhost
