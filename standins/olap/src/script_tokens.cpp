/*
 * Cuts a text into tokens in one pass from left to right. Run skips blanks and lets Next pick a
 * reader by the first character, and that reader moves the shared position past its token. The
 * first failure ends the pass with a message that gives the position, and Tokenize then drops the
 * tokens read so far. Commands, words and unquoted format items are turned to upper case, while
 * quoted names and variable names keep their case.
 */
#include "script_tokens.h"

#include <cctype>
#include <charconv>

namespace kvolap {

namespace {

// The cast is needed because isalnum is undefined for negative values, which a plain char can hold
// beyond ASCII.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Keeps a reference to the text, which must outlive the lexer.
class Lexer {
public:
    explicit Lexer(const std::string& text) : m_text(text) {}
    bool Run(std::vector<Token>& tokens, std::string& why);

private:
    // Gives a zero character past the end, so the readers can look ahead without a bounds check of
    // their own.
    char At(size_t offset = 0) const { return m_at + offset < m_text.size() ? m_text[m_at + offset] : '\0'; }
    bool Fail(const std::string& what, std::string& why) const;
    bool Next(Token& token, std::string& why);
    bool Word(Token& token, std::string& why);
    bool Symbol(Token& token);
    bool Quoted(std::string& name, std::string& why);
    bool Group(Token& token, std::string& why);
    bool NumberToken(Token& token, std::string& why);
    bool DataColumn(Token& token, std::string& why);
    std::string Take(bool (*accept)(char));

    const std::string& m_text;
    size_t m_at = 0;
};

// Counts characters from 1 and reports the current position, which may already lie behind the word
// that failed.
bool Lexer::Fail(const std::string& what, std::string& why) const
{
    why = "Syntax error at character " + std::to_string(m_at + 1) + ": " + what;
    return false;
}

// Takes the longest run of accepted characters, possibly none. The parameter is a plain function
// pointer, so a lambda passed here cannot capture anything.
std::string Lexer::Take(bool (*accept)(char))
{
    const size_t start = m_at;
    while (m_at < m_text.size() && accept(m_text[m_at]))
        ++m_at;
    return m_text.substr(start, m_at - start);
}

// Starts on the opening quote. For "Jan", with its quotes at 0 and 4, the name is substr(1, 3) and
// the position moves to 5. There is no escape for a quote inside a name.
bool Lexer::Quoted(std::string& name, std::string& why)
{
    const size_t close = m_text.find('"', m_at + 1);
    if (close == std::string::npos)
        return Fail("a name is not closed", why);
    name = m_text.substr(m_at + 1, close - m_at - 1);
    m_at = close + 1;
    // A quote must end its name: what follows is a blank or punctuation.
    const char after = At();
    // The end of the text is tested separately because the list of permitted characters holds no
    // zero character.
    if (after != '\0' && std::string(" \t\r\n,()}").find(after) == std::string::npos)
        return Fail("a quote inside a name", why);
    return true;
}

bool Lexer::Group(Token& token, std::string& why)
{
    token.kind = Token::Group;
    for (++m_at;;) {
        while (At() == ' ')
            ++m_at;
        if (At() == '}') {
            ++m_at;
            return true;
        }
        if (At() == '\0')
            return Fail("a format group is not closed", why);
        std::string item;
        if (At() == '"') {
            if (!Quoted(item, why))
                return false;
            // The quotes are put back so that FormatWord can tell a quoted text from a format
            // word.
            item = '"' + item + '"';
        } else {
            // Takes at least one character, since the tests above have ruled out each character
            // that stops it; the loop therefore moves on every round.
            item = Upper(Take([](char c) { return c != ' ' && c != '}' && c != '"' && c != '\0'; }));
        }
        token.items.push_back(item);
    }
}

bool Lexer::NumberToken(Token& token, std::string& why)
{
    const size_t start = m_at;
    // Takes more than a number can hold and leaves the judgement to from_chars, which must reach
    // the end of the run: 1.2.3 stops at the second point and is refused.
    Take([](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' ||
                            c == '-' || c == '+'; });
    const char* first = m_text.data() + start;
    const char* last = m_text.data() + m_at;
    const auto [end, error] = std::from_chars(first, last, token.number);
    if (error != std::errc() || end != last)
        return Fail("not a number: " + std::string(first, last), why);
    token.kind = Token::Number;
    token.text.assign(first, last);
    return true;
}

bool Lexer::DataColumn(Token& token, std::string& why)
{
    static const std::string kStart = "@DATACOL(";
    // Compared in upper case, so the script may write it in any case. Near the end of the text
    // substr is shorter and simply does not match.
    if (Upper(m_text.substr(m_at, kStart.size())) != kStart)
        return Fail("unknown word", why);
    m_at += kStart.size();
    const std::string digits = Take([](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    // At most six digits keep the value at 999999 or below, within what stoi can return as an int.
    if (digits.empty() || digits.size() > 6 || At() != ')')
        return Fail("a data column is not a number", why);
    ++m_at;
    token.kind = Token::DataColumn;
    token.number = std::stoi(digits);
    return true;
}

bool Lexer::Word(Token& token, std::string& why)
{
    const char c = At();
    if (c == '<') {
        ++m_at;
        token.kind = Token::Command;
        token.text = Upper(Take(IsNameChar));
        return true;
    }
    if (c == '&') {
        ++m_at;
        token.kind = Token::Variable;
        token.text = Take([](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
        return !token.text.empty() || Fail("a variable without a name", why);
    }
    if (c == '#') {
        // Takes exactly the 8 characters of #MISSING. With less text left the position passes the
        // end, but the comparison then fails and stops the run.
        const std::string word = Upper(m_text.substr(m_at, 8));
        m_at += 8;
        token.kind = Token::Missing;
        return word == "#MISSING" || Fail("unknown word", why);
    }
    token.kind = Token::Word;
    token.text = Upper(Take([](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; }));
    return true;
}

// Comparison operators, the end of the script and punctuation.
bool Lexer::Symbol(Token& token)
{
    const char c = At();
    ++m_at;
    // The position is already past c, so At gives the character after it. A lone ! ends the
    // script, while != is an operator.
    if (c == '!' && At() != '=') {
        token.kind = Token::End;
    } else if (c == '(' || c == ')' || c == ',') {
        token.kind = c == '(' ? Token::Open : c == ')' ? Token::Close : Token::Comma;
    } else {
        token.kind = Token::Operator;
        token.text = c;
        // Makes <=, >= and != one token. An = does not join a second one, so == gives two
        // operators.
        if (At() == '=' && c != '=') {
            token.text += '=';
            ++m_at;
        }
    }
    return true;
}

bool Lexer::Next(Token& token, std::string& why)
{
    const char c = At();
    const auto letter = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; };
    if (c == '{')
        return Group(token, why);
    if (c == '"') {
        token.kind = Token::Name;
        return Quoted(token.text, why);
    }
    // A < starts a command only before a letter, or before a dash and a letter. In "<5" and "<-5"
    // it is an operator followed by a number, so this test must come before Symbol.
    if ((c == '<' && (letter(At(1)) || (At(1) == '-' && letter(At(2))))) || c == '&' || c == '#' || letter(c))
        return Word(token, why);
    if (c == '@')
        return DataColumn(token, why);
    if (std::string("<>=!(),").find(c) != std::string::npos)
        return Symbol(token);
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')
        return NumberToken(token, why);
    return Fail(std::string("unexpected character '") + c + "'", why);
}

bool Lexer::Run(std::vector<Token>& tokens, std::string& why)
{
    for (;;) {
        while (At() == ' ' || At() == '\t' || At() == '\r' || At() == '\n')
            ++m_at;
        if (m_at >= m_text.size())
            return true;
        // The braces matter: kind has no default of its own and would otherwise be indeterminate.
        Token token{};
        if (!Next(token, why))
            return false;
        tokens.push_back(token);
    }
}

} // namespace

// An empty or blank text gives an empty list; nullopt is kept for syntax errors.
std::optional<std::vector<Token>> Tokenize(const std::string& text, std::string& why)
{
    std::vector<Token> tokens;
    if (!Lexer(text).Run(tokens, why))
        return std::nullopt;
    return tokens;
}

} // namespace kvolap
