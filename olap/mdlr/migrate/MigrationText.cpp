/*
 * Plain string work for a migration run, with no state kept between calls. One part cuts up what
 * comes in, the connection string and the TAB-ended file list; the other builds what goes out, the
 * log's default name, its lines and its status text ids. Values of a connection string are picked
 * by position, not by key.
 */
#include "MigrationText.h"

#include <string>
#include <string_view>

namespace mdlr {

namespace {

// Reads one value from at: braced (to its closing brace, "}}" one brace) or
// up to the next ';'. at ends after the ';' that closes the pair.
std::string ReadValue(std::string_view text, size_t& at)
{
    std::string value;
    if (at < text.size() && text[at] == '{') {
        for (++at; at < text.size(); ++at) {
            // A single '}' ends the value, while a pair adds one brace and is stepped over:
            // "{a}}b};" gives "a}b".
            if (text[at] == '}' && (at + 1 >= text.size() || text[at + 1] != '}'))
                break;
            value += text[at];
            at += text[at] == '}' ? 1 : 0;
        }
        at = text.find(';', at);
    } else {
        const size_t end = text.find(';', at);
        value = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end;
    }
    // With no ';' left, at becomes the text's length, which ends the caller's loop.
    at = at == std::string_view::npos ? text.size() : at + 1;
    return value;
}

bool Quoted(const CString& field)
{
    return field.FindOneOf(",\"\r\n") >= 0;
}

} // namespace

ConnectionValues SplitConnectionValues(const char* connection)
{
    const std::string_view text = connection != nullptr ? connection : "";
    std::vector<std::string> values;
    size_t at = 0;
    while (at < text.size() && values.size() < 3) {
        const size_t equals = text.find('=', at);
        const size_t semicolon = text.find(';', at);
        // A part without '=' still takes up a position, with an empty value: in "A;B=1;C=2" the
        // second value is "1" and the third "2".
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            values.emplace_back();
            at = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
            continue;
        }
        at = equals + 1;
        values.push_back(ReadValue(text, at));
    }
    // Fewer than three pairs leave the rest empty, so both indexes below exist.
    values.resize(3);
    return {values[1].c_str(), values[2].c_str()};
}

std::vector<CString> MigrationItems(const CString& list)
{
    std::vector<CString> items;
    int start = 0;
    for (int tab = list.Find('\t', 1); tab >= 0; tab = list.Find('\t', start)) {
        items.push_back(list.Mid(start, tab - start));
        start = tab + 1;
    }
    return items;
}

CString DefaultLogName(const CString& title, int mode)
{
    CString name = title.Left(title.GetLength() > 0 ? title.GetLength() - 1 : 0);
    name = name.Mid(name.ReverseFind('/') + 1);
    if (name.Find(':') >= 0)
        name = name.Left(name.GetLength() - 1);
    return name + (mode == 1 ? "_dbq" : "_rpt");
}

CString LogLine(const LogRow& row)
{
    CString line;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0)
            line += ',';
        if (!Quoted(row[i])) {
            line += row[i];
            continue;
        }
        CString doubled = row[i];
        doubled.Replace("\"", "\"\"");
        line += "\"" + doubled + "\"";
    }
    return line + "\r\n";
}

// Status 0's usual id is taken by another text of the shared language
// module, so it has an id of its own.
unsigned MigrationStatusText(int status)
{
    static const unsigned kTexts[] = {5172, 18540, 18541};
    return status >= 0 && status <= 2 ? kTexts[status] : 0u;
}

} // namespace mdlr
