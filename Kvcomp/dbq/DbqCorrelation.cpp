// Correlation names: each table's references in the SQL text rewritten to
// a name made from its file part, never inside quoted text.
#include "DbqSql.h"

#include "DbqDocument.h"
#include "DbqText.h"
#include "dbq.h"

#include <string_view>

namespace dbq {
namespace {

// The correlation name of a reference: its file part (the whole name when
// it has no "/") with blanks, "." and ":" as "_" and double quotes dropped.
std::string CorrelationName(const std::string& reference)
{
    char library[DBQ_NAME_PART_MAX], file[DBQ_NAME_PART_MAX];
    DbqSplitTableName(reference.c_str(), library, file, nullptr);
    std::string source = DbqFindUnquoted(reference.c_str(), '/') ? file : library;
    std::string name;
    for (char c : source) {
        if (c == '"')
            continue;
        name += c == ' ' || c == '.' || c == ':' ? '_' : c;
    }
    return name;
}

// Which bytes of text lie inside single quotes.
std::vector<bool> QuotedBytes(const std::string& text)
{
    std::vector<bool> quoted(text.size());
    bool inside = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'')
            inside = !inside;
        quoted[i] = inside || text[i] == '\'';
    }
    return quoted;
}

bool Precedes(char c)
{
    return std::string_view(" (*+,-/|").find(c) != std::string_view::npos;
}

// The text from at up to the next "." (through further dots while the part
// holds an odd number of double quotes).
std::string_view UpToDot(std::string_view text, std::size_t at)
{
    std::size_t dot = text.find('.', at);
    while (dot != std::string_view::npos) {
        std::string_view part = text.substr(at, dot - at);
        std::size_t quotes = 0;
        for (char c : part)
            quotes += c == '"';
        if (quotes % 2 == 0)
            return part;
        dot = text.find('.', dot + 1);
    }
    return text.substr(at);
}

void Rewrite(std::string& text, const std::string& reference, const std::string& name, int dialect)
{
    std::vector<bool> quoted = QuotedBytes(text);
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t found = text.find(reference, at);
        if (found == std::string::npos)
            break;
        out.append(text, at, found - at);
        at = found + reference.size();
        if (found == 0 || !Precedes(text[found - 1]) || quoted[found]) {
            out += reference;
            continue;
        }
        std::string_view rest(text);
        std::size_t stop = rest.find_first_of(", ", found);
        if (UpToDot(rest, found) == reference) {
            out += name;
        } else if (rest.substr(found, stop == std::string_view::npos ? std::string_view::npos : stop - found) ==
                   reference) {
            out += reference;
            if (dialect == 1)
                out += " " + name;
        } else {
            out += reference;
        }
    }
    out.append(text, at, std::string::npos);
    text = out;
}

} // namespace

bool WriteCorrelationNames(DbqHandle document, int dialect, std::string& text)
{
    std::vector<std::string> references;
    {
        DocView doc(document);
        if (!doc)
            return false;
        Locked<DbqTable> tables(doc->tables);
        for (int i = 0; tables && i < doc.Tables(); ++i) {
            std::string_view alias = FieldText(tables[i].alias, sizeof tables[i].alias);
            references.emplace_back(alias.empty() ? FieldText(tables[i].name, sizeof tables[i].name) : alias);
        }
    }
    for (std::size_t p = 0; p < references.size(); ++p) {
        const std::string& reference = references[p];
        if (reference.empty())
            continue;
        std::string name = CorrelationName(reference);
        if (name.empty())
            continue;
        // A name equal to its reference meets its own FROM entry: no clash.
        if (name != reference && text.find(" " + name + " ") != std::string::npos)
            name += "_" + std::to_string(p);
        Rewrite(text, reference, name, dialect);
    }
    return true;
}

} // namespace dbq
