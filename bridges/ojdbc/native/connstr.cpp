/*
 * Parses and builds the bridge's plain texts using only the standard library. Connection strings
 * become a map with lower-case keys, which pairValue searches after lowering its own key, so
 * lookups ignore case. braced and the parser are each other's inverse, which lets the completed
 * string carry any value and be read back. The attribute helpers return views into the caller's
 * list, so that list has to outlive them. formatMessage works from typed arguments, and a mismatch
 * between format and arguments gives defined text.
 */
#include "connstr.h"

#include <cctype>

namespace kvojdbc {

namespace {
std::string lower(std::string_view s)
{
    std::string out(s);
    // tolower is undefined for negative values other than EOF, so a char above 127 has to pass
    // through unsigned char.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}
} // namespace

std::optional<ConnPairs> parseConnectionString(std::string_view text, std::string* why)
{
    ConnPairs pairs;
    std::size_t i = 0, n = text.size();
    auto fail = [&](const char* reason) -> std::optional<ConnPairs> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    while (i < n) {
        if (text[i] == ';' || text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t eq = text.find('=', i);
        std::size_t semi = text.find(';', i);
        // A semicolon before the next "=" means the key has ended without a value. In
        // "DSN=a;foo;UID=b" the "=" found for foo belongs to UID, and without this test the key
        // would become "foo;uid".
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq))
            return fail("a key without a value");
        std::string key = lower(trimmed(text.substr(i, eq - i)));
        i = eq + 1;
        std::string value;
        // j only looks ahead for a brace, and i stays just after the "=". An unbraced value
        // therefore keeps its leading spaces: "UID= bob" gives " bob", but "UID= {bob}" gives
        // "bob".
        std::size_t j = i;
        while (j < n && text[j] == ' ')
            ++j;
        if (j < n && text[j] == '{') {
            j++;
            bool closed = false;
            while (j < n) {
                if (text[j] == '}') {
                    // A doubled brace stands for one and does not end the value: "{a}}b}" reads as
                    // "a}b". The pair must be tested before the single brace is taken as the end.
                    if (j + 1 < n && text[j + 1] == '}') {
                        value.push_back('}');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value.push_back(text[j++]);
            }
            if (!closed)
                return fail("a brace that is never closed");
            while (j < n && text[j] == ' ')
                ++j;
            if (j < n && text[j] != ';')
                return fail("text after a closing brace");
            i = j;
        } else {
            std::size_t end = text.find(';', i);
            if (end == std::string_view::npos)
                end = n;
            value.assign(text.substr(i, end - i));
            i = end;
        }
        if (key.empty())
            return fail("an empty key");
        // emplace leaves an existing key alone, which is what makes the first occurrence win.
        pairs.emplace(std::move(key), std::move(value));
    }
    return pairs;
}

// A key that is absent and one with an empty value both give an empty string; a caller that must
// tell them apart has to search the map itself.
std::string pairValue(const ConnPairs& pairs, std::string_view key)
{
    auto it = pairs.find(lower(key));
    return it == pairs.end() ? std::string() : it->second;
}

std::string braced(std::string_view value)
{
    std::string out = "{";
    for (char c : value) {
        out.push_back(c);
        if (c == '}')
            out.push_back('}');
    }
    out.push_back('}');
    return out;
}

// Each value is braced, even an empty one, so a ";" or "}" inside a value cannot start a new pair
// when the string is parsed again.
std::string completedString(const ConnValues& v)
{
    return "DSN=" + braced(v.dsn) + ";DRIVER=" + braced(v.driver) + ";JDBCDRIVER=" + braced(v.jdbcDriver) +
           ";URL=" + braced(v.url) + ";UID=" + braced(v.user) + ";PWD=" + braced(v.password) + ";";
}

std::vector<std::string_view> attributeTexts(std::string_view list)
{
    std::vector<std::string_view> texts;
    std::size_t i = 0;
    while (i < list.size()) {
        std::size_t end = list.find('\0', i);
        if (end == std::string_view::npos)
            end = list.size();
        // Two NULs in a row end the list, and whatever follows them is ignored. A last text
        // without its NUL still counts, as the end of the list closes it.
        if (end == i)
            break;
        texts.push_back(list.substr(i, end - i));
        i = end + 1;
    }
    return texts;
}

// The match is exact and in upper case, unlike the keys of a connection string, and the first
// match is returned. "DSN=" alone gives an empty name, which differs from no result.
std::optional<std::string> dsnFromAttributes(std::string_view list)
{
    for (std::string_view t : attributeTexts(list))
        if (t.substr(0, 4) == "DSN=")
            return std::string(t.substr(4));
    return std::nullopt;
}

std::string programName(std::string_view path)
{
    std::size_t slash = path.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = base.find_last_of('.');
    // A dot in first place does not start an extension, so ".tool" keeps its name. "/opt/my
    // tool.v2.bin" loses only ".bin" and then its space, giving "mytool.v2".
    if (dot != std::string_view::npos && dot > 0)
        base = base.substr(0, dot);
    std::string out;
    for (char c : base)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')
            out.push_back(c);
    return out;
}

bool iniSafeValue(std::string_view value)
{
    return value.find_first_of("\r\n") == std::string_view::npos;
}

bool iniSafeSectionName(std::string_view name)
{
    return !name.empty() && name.find_first_of("[]=;\r\n") == std::string_view::npos;
}

std::string formatMessage(std::string_view format, const std::vector<MessageArg>& args)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A "%" as the last character has no letter after it and is copied as it is.
        if (c != '%' || i + 1 >= format.size()) {
            out.push_back(c);
            continue;
        }
        char k = format[i + 1];
        if (k == '%') {
            out.push_back('%');
            ++i;
        } else if ((k == 'd' || k == 's') && next < args.size()) {
            const MessageArg& a = args[next++];
            // A "%d" that meets a text prints 0 and still uses that argument up, so later
            // placeholders stay in step with theirs.
            if (k == 'd')
                out += std::to_string(std::holds_alternative<long long>(a) ? std::get<long long>(a) : 0);
            else if (const char* const* s = std::get_if<const char*>(&a))
                out += *s ? *s : "<NULL C POINTER>";
            else
                out += std::to_string(std::get<long long>(a));
            ++i;
        } else {
            // Only the "%" is written here; the next turn of the loop copies the letter. This also
            // covers a "%d" or "%s" left over once the arguments have run out.
            out.push_back('%');
        }
    }
    return out;
}

} // namespace kvojdbc
