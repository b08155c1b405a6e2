// The host's edit codes and edit words as display masks.
#include "DbqMaskText.h"

#include "DbqLocale.h"

#include <cstring>

namespace dbq {
namespace {

// A mask has up to three sections parted by ";", for positive, negative and zero values. A null
// decimal means that whole is used whatever the number of decimals.
struct CodeMasks {
    char code;
    const char* whole;   // no decimals
    const char* decimal; // with decimals: Z stands for the decimal zeros
};

// 1 to 4 show no sign on negative values, A to D add "CR" and J to M add "-". In each group of
// four the first two have commas, and the second and fourth leave the zero section empty, so zero
// shows as nothing.
constexpr CodeMasks kCodes[] = {
    {'1', "#,###;#;00", "#,###.Z;#,###.Z;Z"},       {'2', "#,###;#;", "#,###.Z;#,###.Z;"},
    {'3', "#;#;0", "#.Z;#.Z;Z"},                     {'4', "#;#;", "#.Z;#.Z;"},
    {'A', "#,###;#\"CR\";0", "#,###.Z;#,###.Z\"CR\";.Z"}, {'B', "#,###;#\"CR\";", "#,###.Z;#,###.Z\"CR\";"},
    {'C', "#;#\"CR\";0", "#.Z;#.Z\"CR\";.Z"},        {'D', "#;#\"CR\";", "#.Z;#.Z\"CR\";"},
    {'J', "#,###;#-;0", "#,###.Z;#,###.Z-;.Z"},      {'K', "#,###;#-;", "#,###.Z;#,###.Z-;"},
    {'L', "#;#-;0", "#.Z;#.Z-;.Z"},                  {'M', "#;#-;", "#.Z;#.Z-;"},
    {'N', "#,##0.00;-#,##0.00", nullptr},            {'O', "#,###.00;-#,###.00", nullptr},
    {'P', "0.00;-0.00", nullptr},                    {'Q', "#.00;-#.00", nullptr},
    {'R', "#,##0.00;#,##0.00\"<>\"", nullptr},       {'S', "#,###.00;#,###.00\"<>\"", nullptr},
    {'T', "0.00;0.00\"<>\"", nullptr},               {'U', "#.00;#.00\"<>\"", nullptr},
    {'W', "Date", nullptr},                          {'Z', "#;#;", nullptr},
    {'%', "0.00%;0.00%-", nullptr},                  {'*', "**#,##0.00;**#,##0.00-", nullptr},
};

// The length picks the mask, and any length other than 3, 4 or 5 gets the six-digit one. Each "/"
// becomes the locale's date separator inside its quotes: with "." a length of 5 gives 0"."00"."00.
std::string DateMask(int length)
{
    const char* mask = length == 3 ? "00\"/\"0" : length == 4 ? "00\"/\"00" : length == 5 ? "0\"/\"00\"/\"00"
                                                                                         : "00\"/\"00\"/\"00";
    std::string out;
    for (const char* c = mask; *c; ++c)
        out += *c == '/' ? Locale().date : std::string(1, *c);
    return out;
}

// The edit word's mask as it is built: literals gathered into quoted runs.
class MaskBuilder {
public:
    void Mask(char c)
    {
        // An open quoted run has to end first, or the mask character would count as literal text.
        Close();
        fMask += c;
    }
    void Literal(const std::string& text)
    {
        // Literals in a row share one pair of quotes: "A" and then "B" give "AB" in a single run.
        if (!fOpen)
            fMask += '"';
        fOpen = true;
        fMask += text;
    }
    // Has to be called before the text is read or added to directly, otherwise the last run lacks
    // its closing quote.
    void Close()
    {
        if (fOpen)
            fMask += '"';
        fOpen = false;
    }
    std::string& Text() { return fMask; }

private:
    std::string fMask;
    bool fOpen = false;
};

// The text runs up to the last digit place of the edit word. The status is what follows it, such
// as "CR" or "-".
struct Body {
    std::string text;
    std::string status;
};

Body SplitWord(const std::string& word)
{
    // The last blank or zero ends the body: "  0.  CR" splits into "  0.  " and "CR". A word with
    // neither is all status.
    std::size_t last = word.find_last_of(" 0");
    if (last == std::string::npos)
        return {"", word};
    std::size_t end = last + 1;
    // An asterisk right behind the last place joins the body if the body has more than "*" and "0"
    // in it. In "  *" it does, in "0*" it stays in the status.
    if (end < word.size() && word[end] == '*' &&
        word.substr(0, last + 1).find_first_not_of("*0") != std::string::npos)
        ++end;
    return {word.substr(0, end), word.substr(end)};
}

struct WordState {
    bool unsuppressed = true; // no zero-suppression mark seen yet
    bool fixedCurrency = false;
    bool floatingCurrency = false;
    bool asteriskFill = false;
    // Set by zeros that follow an asterisk fill. Together the two flags make EditWordMask quote
    // the commas.
    bool literalZeros = false;
};

// Must be called from left to right, since the meaning of a character depends on those before it,
// kept in state.
void BodyCharacter(MaskBuilder& mask, WordState& state, const Body& body, std::size_t i, int decimals)
{
    char c = body.text[i];
    switch (c) {
    case ' ':
        // Blanks before the suppression mark are optional digits, those after it are always shown:
        // "  0 " becomes "###0".
        mask.Mask(state.unsuppressed ? (state.fixedCurrency ? '?' : '#') : '0');
        return;
    case '*':
        // The first asterisk ends the suppression and still holds a digit place. The fill itself
        // is the "**" that EditWordMask puts in front.
        if (state.unsuppressed && !state.asteriskFill) {
            state.asteriskFill = true;
            state.unsuppressed = false;
            mask.Mask('#');
        } else {
            mask.Literal("*");
        }
        return;
    case ',':
        mask.Mask(',');
        return;
    // With 2 decimals the body "  0.  " has 6 characters, so the decimal point is the one at 6 - 2
    // - 1 = 3.
    case '.':
        // The decimal point is the one at its place in the edit word.
        if (decimals != 0 && static_cast<int>(i) == static_cast<int>(body.text.size()) - decimals - 1)
            mask.Mask('.');
        else
            mask.Literal(".");
        return;
    case '0':
        if (state.unsuppressed) {
            state.unsuppressed = false;
            mask.Mask(i == 0 ? ' ' : '#');
        } else if (state.asteriskFill) {
            state.literalZeros = true;
            mask.Literal("0");
        }
        return;
    case '&':
        mask.Mask(' ');
        return;
    case '$':
        // A "$" in first place stays where it is. The first one further on becomes a digit place,
        // and EditWordMask puts its "$" before the whole mask.
        if (i == 0 && !state.fixedCurrency) {
            state.fixedCurrency = true;
            mask.Mask('$');
        } else if (i > 0 && !state.floatingCurrency) {
            state.floatingCurrency = true;
            mask.Mask('#');
        } else {
            mask.Literal("$");
        }
        return;
    default:
        mask.Literal(std::string(1, c));
    }
}

// Each "," outside quotes as the literal ",".
std::string QuoteCommas(const std::string& mask)
{
    std::string out;
    bool quoted = false;
    for (char c : mask) {
        // Each quote mark flips the state, so commas in literal runs stay as they are, while
        // "#,##0" becomes #","##0.
        quoted = c == '"' ? !quoted : quoted;
        out += !quoted && c == ',' ? std::string("\",\"") : std::string(1, c);
    }
    return out;
}

} // namespace

// Decimals outside 0 to 31 give an empty mask, even for the date code Y, and an unknown code gives
// "General". Code J with 2 decimals becomes "#,###.00;#,###.00-;.00".
std::string EditCodeMask(char code, int length, int decimals)
{
    if (decimals < 0 || decimals > 31)
        return "";
    if (code == 'Y')
        return DateMask(length);
    for (const CodeMasks& entry : kCodes) {
        if (entry.code != code)
            continue;
        if (decimals == 0 || !entry.decimal)
            return entry.whole;
        std::string out;
        for (const char* c = entry.decimal; *c; ++c)
            out += *c == 'Z' ? std::string(decimals, '0') : std::string(1, *c);
        return out;
    }
    return "General";
}

// Builds the positive section first, with blanks where the sign goes, and makes the negative one
// from it. "  0.  CR" with 2 decimals gives ###.00 and two blanks, then ";" and ###.00"CR". A word
// of more than 255 characters gives an empty mask.
std::string EditWordMask(const std::string& word, int decimals)
{
    if (word.size() > 255)
        return "";
    Body body = SplitWord(word);
    MaskBuilder mask;
    WordState state;
    for (std::size_t i = 0; i < body.text.size(); ++i)
        BodyCharacter(mask, state, body, i, decimals);
    std::size_t signAt = std::string::npos;
    std::string sign;
    for (std::size_t i = 0; i < body.status.size(); ++i) {
        char c = body.status[i];
        // Only the first "-" or "CR" is the sign. Later ones become literal text.
        if (sign.empty() && (c == '-' || body.status.compare(i, 2, "CR") == 0)) {
            sign = c == '-' ? "-" : "CR";
            // Closing the run keeps the blanks outside the quotes and makes signAt point right at
            // them.
            mask.Close();
            signAt = mask.Text().size();
            mask.Text() += std::string(sign.size(), ' ');
            i += sign.size() - 1;
        } else if (c == '&') {
            mask.Mask(' ');
        } else {
            mask.Literal(std::string(1, c));
        }
    }
    mask.Close();
    std::string text = mask.Text();
    if (state.asteriskFill && state.literalZeros) {
        // Quoting makes the text longer, so it is done separately before and from the sign, and
        // signAt moves to the new length of the first part.
        std::string before = QuoteCommas(text.substr(0, signAt == std::string::npos ? text.size() : signAt));
        text = signAt == std::string::npos ? before : before + QuoteCommas(text.substr(signAt));
        signAt = signAt == std::string::npos ? signAt : before.size();
    }
    std::string prefix = std::string(state.asteriskFill ? "**" : "") + (state.floatingCurrency ? "$" : "");
    text = prefix + text;
    if (signAt != std::string::npos)
        signAt += prefix.size();
    // Both limits keep the result within 171 characters: 84 + 1 + 86 with "CR", whose quotes add
    // two, and 85 + 1 + 85 with "-". A longer text stays without a negative section.
    if (!sign.empty() && text.size() <= (sign == "CR" ? 84u : 85u)) {
        std::string negative = text;
        negative.replace(signAt, sign.size(), sign == "CR" ? "\"CR\"" : "-");
        text += ";" + negative;
    }
    return text;
}

} // namespace dbq
