/*
 * Cuts the text at separators outside quotes, then each piece at its first assign character, and
 * stores the values under names normalized by Key. Lookups use the same Key, so both sides must
 * change together.
 */
#include "KvlParameterParser.h"

#include "DulString.h"

namespace {

CString Trimmed(CString s)
{
    s.TrimLeft();
    s.TrimRight();
    return s;
}

std::string Key(const char* name)
{
    CString key = Trimmed(name);
    key.MakeUpper();
    return std::string(key, key.GetLength());
}

} // namespace

KvlParameterParser::KvlParameterParser(const char* text, char pairSeparator, char assign, char quote)
    : fPairSeparator(pairSeparator), fAssign(assign), fQuote(quote)
{
    DulString all(text == nullptr ? "" : text);
    int begin = 0;
    while (begin <= all.GetLength()) {
        int end = all.FindIgnoreQuoted(fPairSeparator, begin - 1, fQuote);
        if (end < 0)
            end = all.GetLength();
        CString piece = all.Mid(begin, end - begin);
        int at = piece.Find(fAssign);
        // Pieces without an assign character or with nothing before it are skipped.
        if (at > 0) {
            DulString value(Trimmed(piece.Mid(at + 1)));
            // Blanks are trimmed before the quotes go, so blanks inside quotes survive.
            value.RemoveQuotes(fQuote);
            // A repeated name keeps its last value.
            fValues[Key(piece.Left(at))] = CString(static_cast<const char*>(value), value.GetLength());
        }
        begin = end + 1;
    }
}

KvlParameterParser::~KvlParameterParser() = default;

const char* KvlParameterParser::GetParameter(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto found = fValues.find(Key(name));
    return found == fValues.end() ? nullptr : static_cast<const char*>(found->second);
}
