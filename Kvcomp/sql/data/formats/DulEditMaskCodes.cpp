// The masks of the host's column edit codes and edit words.
#include "DulEditMaskManager.h"

#include "DulProfileInfo.h"

#include <mfc/KvHooks.h>

#include <cstring>

namespace {

// The position in this string carries the meaning, so the order must stay: position / 4 picks the
// negative form (none, CR, trailing minus, leading minus, parentheses) and the bit of value 2
// drops the thousand separator. "A" is at 4: 4 / 4 = 1 gives CR and 4 & 2 = 0 keeps the separator,
// so two decimals with a comma and a point make "#,###.00;#,###.00CR".
const char kEditCodes[] = "1234ABCDJKLMNOPQRSTU";

CString Digits(short decimals)
{
    return decimals > 0 ? DulProfileInfo::DecimalSeparator() + CString('0', decimals) : CString();
}

CString OtherCode(char code, short decimals)
{
    const CString& date = DulProfileInfo::DateSeparator();
    CString text;
    if (code == 'X')
        return "#";
    if (code == 'Y')
        return "##0" + date + "00" + date + "00";
    if (code == 'Z') {
        KvLoadStringResource(10016, text);
        return text;
    }
    // An empty edit code: both sections are the same, so a negative number shows without a sign.
    if (code == '\0') {
        CString section = "#" + DulProfileInfo::ThousandSeparator() + "###" + Digits(decimals);
        return section + ";" + section;
    }
    return CString();
}

} // namespace

CString DulEditMaskManager::EditMaskFromEditCode(const CString& editCode, short decimals)
{
    char code = editCode.IsEmpty() ? '\0' : editCode[0];
    // strchr also finds the string's closing zero, so an empty code must not reach it; it would
    // give position 20.
    const char* found = code ? std::strchr(kEditCodes, code) : nullptr;
    if (!found)
        return OtherCode(code, decimals);
    int position = static_cast<int>(found - kEditCodes);
    CString mask = "#";
    if ((position & 2) == 0)
        mask += DulProfileInfo::ThousandSeparator() + "###";
    mask += Digits(decimals);
    // The decoration goes on before the negative form is copied from mask, so both sections carry
    // it.
    if (editCode.GetLength() == 2 && editCode[1] == '$')
        mask = DulProfileInfo::CurrencySymbol() + mask;
    else if (editCode.GetLength() == 2 && editCode[1] == '*')
        mask = "**" + mask;
    CString negative = mask;
    switch (position / 4) {
    case 1: negative += "CR"; break;
    case 2: negative += "-"; break;
    case 3: negative = "-" + negative; break;
    case 4:
        negative = "(" + negative + ")";
        // Added after negative was copied, so only the positive section gets it: "R" without
        // decimals gives "#,###_);(#,###)".
        mask += "_)";
        break;
    default: break;
    }
    CString result = mask + ";" + negative;
    if (position % 2 == 1)
        result += ";0";
    return result;
}

namespace {

// Builds one section of an edit word's mask; literal characters are
// gathered into quoted runs, a double quote or backslash among them is
// written outside the runs as an escaped character.
class WordWriter {
public:
    void Literal(char c)
    {
        // The open run is closed first; the escape would otherwise land inside the quotes.
        if (c == '"' || c == '\\') {
            Close();
            fText += '\\';
            fText += c;
            return;
        }
        if (!fOpen)
            fText += '"';
        fOpen = true;
        fText += c;
    }
    void Picture(const CString& text)
    {
        Close();
        fText += text;
    }
    CString Finish()
    {
        Close();
        return fText;
    }

private:
    void Close()
    {
        if (fOpen)
            fText += '"';
        fOpen = false;
    }
    CString fText;
    bool fOpen = false;
};

// Writes the body up to bodyEnd, then the characters before the sign, the sign itself and the
// rest. The word "  0.  " gives "##0.00" with a decimal point: blanks are "#" until the first "0"
// and "0" from there on. A negative signAt ends the section with the body.
CString WordSection(const CString& word, int bodyEnd, int signAt, const CString& sign)
{
    WordWriter writer;
    int body = bodyEnd + 1;
    // A "$" anywhere in the body puts the currency symbol in front; the loop then passes over it.
    if (word.Left(body).Find('$') >= 0)
        writer.Picture(DulProfileInfo::CurrencySymbol());
    bool zeroSeen = false, fillSeen = false;
    for (int i = 0; i < body; ++i) {
        char c = word[i];
        zeroSeen = zeroSeen || c == '0';
        if (c == ' ' || c == '0')
            writer.Picture(zeroSeen ? "0" : "#");
        else if (c == '&')
            writer.Picture(" ");
        else if (c == ',')
            writer.Picture(DulProfileInfo::ThousandSeparator());
        else if (c == '.')
            writer.Picture(DulProfileInfo::DecimalSeparator());
        else if (c == '*' && !fillSeen)
            writer.Picture("**");
        else if (c != '$')
            writer.Literal(c);
        fillSeen = fillSeen || c == '*';
    }
    if (signAt < 0)
        return writer.Finish();
    for (int i = body; i < signAt; ++i)
        word[i] == '&' ? writer.Picture(" ") : writer.Literal(word[i]);
    for (int k = 0; k < sign.GetLength(); ++k)
        writer.Literal(sign[k]);
    for (int i = signAt + (sign.GetLength() == 2 ? 2 : 1); i < word.GetLength(); ++i)
        writer.Literal(word[i]);
    return writer.Finish();
}

} // namespace

CString DulEditMaskManager::EditMaskFromEditWord(const CString& editWord)
{
    // The body runs to the last "0" or blank of the whole word; a word with neither has no digit
    // places and gives no mask.
    int bodyEnd = -1;
    for (int i = 0; i < editWord.GetLength(); ++i)
        if (editWord[i] == '0' || editWord[i] == ' ')
            bodyEnd = i;
    if (bodyEnd < 0)
        return CString();
    int signAt = bodyEnd + 1;
    while (signAt < editWord.GetLength() && (editWord[signAt] == '&' || editWord[signAt] == '*'))
        ++signAt;
    CString sign;
    if (signAt < editWord.GetLength() && editWord[signAt] == '-')
        sign = "-";
    else if (editWord.Mid(signAt, 2) == "CR")
        sign = "CR";
    if (sign.IsEmpty())
        return WordSection(editWord, bodyEnd, -1, sign);
    // The positive section gets blanks as wide as the sign, so both come out equally long: "  0-"
    // gives ##0" ";##0"-".
    return WordSection(editWord, bodyEnd, signAt, CString(' ', sign.GetLength())) + ";" +
           WordSection(editWord, bodyEnd, signAt, sign);
}
