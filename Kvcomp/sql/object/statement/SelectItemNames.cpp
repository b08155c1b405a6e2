// The naming rules of select items: cleaning, fitting, numbering and the
// form of a name in a column list.
#include "SelectItemNames.h"

#include "DulSqlObject.h"
#include "SqlNames.h"

#include <DulCharLength.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// What a name cannot hold; blanks stay, U+00A2 (the cent sign) goes too.
const char kRemoved[] = ".;~!%^&()-{}'`\"+/|*?:,><=";
const char kCent[] = "\xC2\xA2";
const int kIdentifierToken = 27;

bool NeedsLetterFirst(const CString& text)
{
    return !text.IsEmpty() && (DulSqlObject::IsKeyWord(text, text.GetLength(), kIdentifierToken) ||
                               std::isdigit(static_cast<unsigned char>(text[0])));
}

bool IsRemoved(const char* at, int width)
{
    return width == 1 ? *at == '\0' || std::strchr(kRemoved, *at) != nullptr
                      : width == 2 && std::memcmp(at, kCent, 2) == 0;
}

// One pass over the bytes into a buffer of the text's length; a name with
// nothing to remove is the text itself.
CString WithoutRemovedCharacters(const CString& text)
{
    const char* in = text;
    const int length = text.GetLength();
    int first = 0;
    while (first < length) {
        const int width = DulCharLength(in + first, length - first);
        if (IsRemoved(in + first, width))
            break;
        first += width;
    }
    if (first >= length)
        return text;
    CString out;
    char* kept = out.GetBuffer(length);
    std::memcpy(kept, in, first);
    int size = first;
    for (int i = first; i < length;) {
        const int width = DulCharLength(in + i, length - i);
        if (!IsRemoved(in + i, width)) {
            std::memcpy(kept + size, in + i, width);
            size += width;
        }
        i += width;
    }
    out.ReleaseBuffer(size);
    return out;
}

// The text without its last whole character.
CString DropLastCharacter(const CString& text)
{
    int end = text.GetLength() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.Left(end > 0 ? end : 0);
}

CString Unquoted(const CString& name)
{
    CString inner = name.Mid(1, name.GetLength() - 2);
    inner.Replace("\"\"", "\"");
    return inner;
}

CString Quoted(const CString& inner, bool quoted, const CString& suffix, int hostRules, int quote)
{
    CString name = suffix.IsEmpty() ? inner : inner + suffix;
    if (quoted)
        QuoteName(name, '"');
    else
        QuoteSqlToken(name, hostRules, quote);
    return name;
}

// The inner text cut, a whole character at a time, until with the suffix
// and its quotes it takes at most `maxLength` bytes; `name` is that whole.
CString CutInner(CString inner, bool quoted, const CString& suffix, int maxLength, int hostRules, int quote,
                 CString& name)
{
    name = Quoted(inner, quoted, suffix, hostRules, quote);
    while (!inner.IsEmpty() && name.GetLength() > maxLength) {
        inner = DropLastCharacter(inner);
        inner.TrimRight();
        name = Quoted(inner, quoted, suffix, hostRules, quote);
    }
    return inner;
}

CString Fit(const CString& inner, bool quoted, const CString& suffix, int maxLength, int hostRules, int quote)
{
    CString name;
    CutInner(inner, quoted, suffix, maxLength, hostRules, quote, name);
    return name;
}

// A trailing _n with n a whole number from 1: the number, and the text
// before the underscore; else 0.
long TrailingNumber(const CString& inner, CString& stem)
{
    const int underscore = inner.ReverseFind('_');
    if (underscore < 1 || underscore + 1 >= inner.GetLength() || inner.GetLength() - underscore > 10)
        return 0;
    for (int i = underscore + 1; i < inner.GetLength(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(inner[i])))
            return 0;
    const long number = std::strtol(static_cast<const char*>(inner) + underscore + 1, nullptr, 10);
    if (number > 0)
        stem = inner.Left(underscore);
    return number;
}

} // namespace

CString CutItemName(const CString& text, int maxLength)
{
    CString out = text;
    while (out.GetLength() > maxLength && !out.IsEmpty())
        out = DropLastCharacter(out);
    return out;
}

CString& CleanItemName(CString& text, int hostRules, int quote)
{
    const int dot = text.Find('.');
    if (dot > 0)
        text = text.Mid(dot + 1);
    if (NeedsLetterFirst(text))
        text = "C" + text;
    text = WithoutRemovedCharacters(text);
    QuoteSqlToken(text, hostRules, quote);
    return text;
}

CString FitItemName(const CString& base, const CString& suffix, int maxLength, int hostRules, int quote)
{
    const bool quoted = IsOneQuotedName(base, '"');
    return Fit(quoted ? Unquoted(base) : base, quoted, suffix, maxLength, hostRules, quote);
}

CString MakeUniqueItemName(const CString& source, int maxLength, int hostRules, int quote,
                           const std::function<bool(const CString&)>& taken, ItemNameNumbers* numbers)
{
    CString base = source;
    if (NeedsLetterFirst(base))
        base = "C" + base;
    base.TrimLeft('_');
    base.TrimRight('_');
    CString candidate = FitItemName(base, CString(), maxLength, hostRules, quote);
    if (!taken(candidate))
        return candidate;
    const bool quoted = IsOneQuotedName(base, '"');
    CString stem = quoted ? Unquoted(base) : base;
    const long last = TrailingNumber(stem, stem);
    // Room for a suffix of up to four bytes; a longer one cuts further.
    CString unused;
    stem = CutInner(stem, quoted, CString(), maxLength - 4, hostRules, quote, unused);
    std::string key;
    if (numbers != nullptr) {
        key = std::to_string(maxLength) + ' ' + std::to_string(hostRules) + ' ' + std::to_string(quote) + ' ' +
              (quoted ? "\"" : "") + static_cast<const char*>(stem);
    }
    long number = numbers != nullptr ? numbers->Resume(key, last + 1) : last + 1;
    for (; number > 0; ++number) {
        CString suffix;
        suffix.Format("_%ld", number);
        candidate = Fit(stem, quoted, suffix, maxLength, hostRules, quote);
        if (!taken(candidate))
            break;
    }
    if (numbers != nullptr && number > 0)
        numbers->Taken(key, last + 1, number);
    return candidate;
}

// Per base, one run of numbers known taken: [from, past).
struct ItemNameNumbers::Runs {
    struct Run {
        long from;
        long past;
    };
    std::unordered_map<std::string, Run> byKey;
};

ItemNameNumbers::ItemNameNumbers() : m_runs(std::make_unique<Runs>()) {}

ItemNameNumbers::~ItemNameNumbers() = default;

long ItemNameNumbers::Resume(const std::string& key, long from) const
{
    const auto found = m_runs->byKey.find(key);
    if (found == m_runs->byKey.end() || from < found->second.from || from >= found->second.past)
        return from;
    return found->second.past;
}

void ItemNameNumbers::Taken(const std::string& key, long from, long last)
{
    // The search from `from` went through the run it resumed past, if any,
    // and every number up to `last` is taken now.
    Runs::Run& run = m_runs->byKey.try_emplace(key, Runs::Run{from, from}).first->second;
    if (from < run.from || from > run.past)
        run.from = from;
    run.past = last + 1;
}

CString ItemListName(const CString& name)
{
    CString out = name;
    if (!IsOneQuotedName(out, '"') && HasSpecialCharacters(out))
        QuoteName(out, '"');
    return out;
}
