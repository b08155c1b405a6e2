/*
 * Reads the text of a profile command into a verb and a map of checked values, without touching
 * any profile. After the verb it takes one KEY(value) at a time: the piece is cut out, its keyword
 * looked up for that verb, and its value tested against the form the keyword demands. The first
 * failure refuses the whole text. Apart from this, passwords in a command text can be masked,
 * which works on the raw text and does not need it to parse.
 */
#include "profile_command_reader.h"

#include "codepage.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

namespace kvhost {

namespace {

// Which rule a value must meet. The rules are in fits, except for Text, which readProfileCommand
// tests itself because it must know whether the value was quoted.
enum class Form { Profile, Text, Name, Code, Number, Password, DocumentPassword, Authorities, Options, Groups,
                  Qualified, Owner, ObjectOption };

struct Keyword {
    const char* name;
    Form form;
};

// USRPRF must stay the first entry: find returns it by position for DLTUSRPRF.
const Keyword kKeywords[] = {
    {"USRPRF", Form::Profile},   {"TEXT", Form::Text},          {"GRPPRF", Form::Name},
    {"OWNER", Form::Name},       {"GRPAUT", Form::Name},        {"ACGCDE", Form::Code},
    {"ASTLVL", Form::Name},      {"LMTDEVSSN", Form::Name},     {"PWDEXP", Form::Name},
    {"STATUS", Form::Name},      {"PWDEXPITV", Form::Number},   {"USRCLS", Form::Name},
    {"SPCAUT", Form::Authorities}, {"PASSWORD", Form::Password}, {"DOCPWD", Form::DocumentPassword},
    {"AUT", Form::Name},         {"JOBD", Form::Qualified},     {"CURLIB", Form::Name},
    {"MAXSTG", Form::Number},    {"PTYLMT", Form::Number},      {"MSGQ", Form::Qualified},
    {"DLVRY", Form::Name},       {"SEV", Form::Number},         {"PRTDEV", Form::Name},
    {"OUTQ", Form::Qualified},   {"SRTSEQ", Form::Qualified},   {"LANGID", Form::Name},
    {"CNTRYID", Form::Name},     {"CCSID", Form::Number},       {"INLPGM", Form::Qualified},
    {"INLMNU", Form::Qualified}, {"ATNPGM", Form::Qualified},   {"LMTCPB", Form::Name},
    {"DSPSGNINF", Form::Name},   {"KBDBUF", Form::Name},        {"USROPT", Form::Options},
    {"SPCENV", Form::Name},      {"GID", Form::Number},         {"SUPGRPPRF", Form::Groups},
};

const char* const kSpecialAuthorities[] = {"*ALLOBJ", "*SECADM", "*JOBCTL", "*SPLCTL", "*SAVSYS", "*SERVICE", "*AUDIT",
                                    "*IOSYSCFG"};
const char* const kOptions[] = {"*CLKWD", "*EXPERT", "*HLPFULL", "*STSMSG", "*NOSTSMSG", "*ROLLKEY", "*PRTMSG"};

// Tests the part of the word from `first` on: 1 to `longest` characters, upper case only, so
// callers pass text already raised.
bool nameCharacters(const std::string& word, size_t first, size_t longest)
{
    // The min keeps the subtraction from wrapping when `first` lies past the end: an empty word
    // with `first` 1 has length 0 and is refused before the iterator is moved.
    const size_t length = word.size() - std::min(first, word.size());
    return length >= 1 && length <= longest && std::all_of(word.begin() + first, word.end(), [](char c) {
        // strchr also finds the terminating NUL of its set, so a NUL character has to be excluded
        // first.
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != '\0' && std::strchr("_#@$", c));
    });
}

bool isCommandKeyword(const std::string& word) { return !word.empty() && word[0] == '*' && nameCharacters(word, 1, 10); }
// `longest` limits plain names only; a keyword may have ten characters after its asterisk in any
// case.
bool isCommandName(const std::string& word, size_t longest) { return nameCharacters(word, 0, longest) || isCommandKeyword(word); }
bool isProfileName(const std::string& word)
{
    // Reading word[0] relies on the test before it, which refuses an empty word.
    return nameCharacters(word, 0, 10) && !std::isdigit(static_cast<unsigned char>(word[0]));
}
bool isCommandNumber(const std::string& word)
{
    return !word.empty() && word.size() <= 10 && std::all_of(word.begin(), word.end(), ::isdigit);
}
bool inSet(const std::string& word, const char* const* set, size_t count)
{
    return std::find_if(set, set + count, [&](const char* s) { return word == s; }) != set + count;
}

// *NONE is accepted only alone: next to other words it fails, as it is not in the set. A word
// given twice is refused too.
bool wordsFit(const std::vector<std::string>& words, const char* const* set, size_t count, size_t most)
{
    if (words.size() == 1 && words[0] == "*NONE")
        return true;
    std::set<std::string> seen;
    for (const std::string& w : words)
        if (!inSet(w, set, count) || !seen.insert(w).second)
            return false;
    return !words.empty() && words.size() <= most;
}

bool groupsFit(const std::vector<std::string>& words)
{
    if (words.size() == 1 && words[0] == "*NONE")
        return true;
    return !words.empty() && words.size() <= 15 && std::all_of(words.begin(), words.end(), isProfileName);
}

// LIB/NAME, NAME, a keyword, or *SAME.
bool qualifiedFits(const std::string& word)
{
    // Only the first slash splits. A second one ends up in the name part, where it is not a valid
    // character. The library may be a keyword, as in *LIBL/MAIN, but the name after a slash may
    // not.
    const size_t slash = word.find('/');
    if (slash == std::string::npos)
        return isCommandName(word, 10);
    return isCommandName(word.substr(0, slash), 10) && nameCharacters(word.substr(slash + 1), 0, 10);
}

// An empty value stands for the parameter's default.
bool fits(Form form, const std::string& value)
{
    const std::vector<std::string> words = profileWords(value);
    if (form == Form::Text)
        return true;  // read as a quoted string
    // The profile name and the owned-object option have no default to fall back on, so they are
    // refused when empty.
    if (words.empty())
        return form != Form::Profile && form != Form::ObjectOption;
    if (form == Form::Authorities)
        return wordsFit(words, kSpecialAuthorities, std::size(kSpecialAuthorities), 8);
    if (form == Form::Options)
        return wordsFit(words, kOptions, std::size(kOptions), 7);
    if (form == Form::Groups)
        return groupsFit(words);
    if (form == Form::ObjectOption)
        return (words.size() == 1 && (words[0] == "*NODLT" || words[0] == "*DLT")) ||
               (words.size() == 2 && words[0] == "*CHGOWN" && isProfileName(words[1]));
    // The forms that take several words are settled above; those that remain need exactly one.
    if (words.size() != 1)
        return false;
    const std::string& w = words[0];
    switch (form) {
    case Form::Profile: return isProfileName(w);
    case Form::Name: return isCommandName(w, 10);
    case Form::Code: return isCommandName(w, 15);
    case Form::Number: return isCommandNumber(w) || isCommandKeyword(w);
    case Form::Password: return w == "*NONE" || nameCharacters(w, 0, 10);
    case Form::DocumentPassword: return w == "*NONE" || nameCharacters(w, 0, 8);
    case Form::Qualified: return qualifiedFits(w);
    case Form::Owner: return isProfileName(w);
    default: return false;
    }
}

// At most 50 characters of well-formed UTF-8, none of them a control
// character: stray continuation bytes must not slip past the count.
bool commandTextFits(const std::string& text)
{
    // `pending` is the number of continuation bytes still due, and only first bytes are counted.
    // The two bytes C3 A9 therefore count as one character: the first sets `pending` to 1, the
    // second brings it back to 0.
    size_t characters = 0, pending = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (pending > 0) {
            if ((byte & 0xC0) != 0x80)
                return false;
            --pending;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F)
            return false;
        if (byte >= 0x80) {
            // C0, C1 and anything above F4 never start a UTF-8 character, and 80 to BF are
            // continuation bytes with nothing to continue; all of them are refused.
            if (byte >= 0xC2 && byte <= 0xDF)
                pending = 1;
            else if (byte >= 0xE0 && byte <= 0xEF)
                pending = 2;
            else if (byte >= 0xF0 && byte <= 0xF4)
                pending = 3;
            else
                return false;
        }
        ++characters;
    }
    // A count still pending means that the text ended in the middle of a character.
    return pending == 0 && characters <= 50;
}

// Gives an empty string for no word and for several. isCommandKeyword refuses that, so an unquoted
// TEXT() is malformed and does not stand for a default.
std::string singleWord(const std::string& value)
{
    const std::vector<std::string> words = profileWords(value);
    return words.size() == 1 ? words[0] : std::string();
}

// The pointer refers to static data and stays valid. DLTUSRPRF knows just two keywords, and
// OWNOBJOPT is unknown to the other verbs.
const Keyword* find(const std::string& verb, const std::string& name)
{
    static const Keyword kOwnedObjects = {"OWNOBJOPT", Form::ObjectOption};
    if (verb == "DLTUSRPRF") {
        if (name == "USRPRF")
            return &kKeywords[0];
        return name == "OWNOBJOPT" ? &kOwnedObjects : nullptr;
    }
    for (const Keyword& k : kKeywords)
        if (name == k.name)
            return &k;
    return nullptr;
}

// A quoted CL string from text[i] (an apostrophe): its text, doubled
// apostrophes made one; i is left past the closing apostrophe.
bool readQuoted(const std::string& text, size_t& i, std::string& value)
{
    // Starts past the opening apostrophe. 'it''s' gives it's: a doubled apostrophe adds one and is
    // skipped as a pair, while a single one ends the string. Running off the end means it was
    // never closed.
    for (++i; i < text.size(); ++i) {
        if (text[i] != '\'') {
            value += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\'') {
            value += '\'';
            ++i;
            continue;
        }
        ++i;
        return true;
    }
    return false;
}

// KEY(value) from text[i]; i is left past the closing parenthesis.
bool readParameter(const std::string& text, size_t& i, std::string& key, std::string& value, bool& quoted)
{
    const size_t open = text.find('(', i);
    if (open == std::string::npos)
        return false;
    key = upper(text.substr(i, open - i));
    size_t j = text.find_first_not_of(' ', open + 1);
    quoted = j != std::string::npos && text[j] == '\'';
    if (quoted) {
        if (!readQuoted(text, j, value))
            return false;
        // Only blanks may stand between the closing apostrophe and the parenthesis.
        j = text.find_first_not_of(' ', j);
        if (j == std::string::npos || text[j] != ')')
            return false;
    } else {
        j = text.find(')', open);
        if (j == std::string::npos)
            return false;
        // An unquoted value runs to the first ')' and is raised to upper case; a quoted one keeps
        // its case and may contain parentheses. An apostrophe or '(' inside an unquoted value is
        // refused.
        value = upper(text.substr(open + 1, j - open - 1));
        if (value.find_first_of("('") != std::string::npos)
            return false;
    }
    i = j + 1;
    return true;
}

} // namespace

std::vector<std::string> profileWords(const std::string& value)
{
    std::istringstream in(value);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The result is usable only when this returns true: a refusal can leave the verb and the values
// read before the fault in `command`.
bool readProfileCommand(const std::string& text, ProfileCommand& command)
{
    if (text.find('\0') != std::string::npos)
        return false;
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return false;
    // Without a blank the verb is the rest of the text; the command is then refused for lack of
    // USRPRF.
    const size_t end = std::min(text.find(' ', i), text.size());
    command.verb = upper(text.substr(i, end - i));
    if (command.verb != "CRTUSRPRF" && command.verb != "CHGUSRPRF" && command.verb != "DLTUSRPRF")
        return false;
    command.values.clear();
    // readParameter leaves i past the ')', so each round moves forward. Blanks between parameters
    // are optional.
    for (i = end; (i = text.find_first_not_of(' ', i)) != std::string::npos;) {
        std::string key, value;
        bool quoted = false;
        if (!readParameter(text, i, key, value, quoted))
            return false;
        const Keyword* keyword = find(command.verb, key);
        // A repeated keyword is refused, so neither value silently wins, and only TEXT may be
        // quoted.
        if (keyword == nullptr || command.values.count(key) || (quoted && keyword->form != Form::Text))
            return false;
        if (keyword->form == Form::Text && !(quoted ? commandTextFits(value) : isCommandKeyword(singleWord(value))))
            return false;
        if (!fits(keyword->form, value))
            return false;
        const std::vector<std::string> words = profileWords(value);
        // Rejoining the words drops extra blanks: "*ALLOBJ   *SECADM" is stored with one between
        // them. TEXT is stored as read, since its blanks belong to it.
        std::string joined;
        for (const std::string& w : words)
            joined += (joined.empty() ? "" : " ") + w;
        command.values[key] = keyword->form == Form::Text ? value : joined;
    }
    return command.values.count("USRPRF") == 1;
}

// Length and blanks are kept: PASSWORD(AB1) becomes PASSWORD(***).
std::string maskProfilePasswords(const std::string& text)
{
    std::string masked = text;
    // Positions found in the raised copy are used in `masked`, so upper must keep every byte at
    // its place.
    const std::string up = upper(text);
    for (const char* keyword : {"PASSWORD(", "DOCPWD("}) {
        for (size_t at = up.find(keyword); at != std::string::npos; at = up.find(keyword, at + 1)) {
            const size_t first = at + std::strlen(keyword);
            const size_t close = up.find(')', first);
            // With no closing parenthesis everything to the end is masked, so a command cut short
            // does not show its password.
            const size_t last = close == std::string::npos ? up.size() : close;
            for (size_t k = first; k < last; ++k)
                if (masked[k] != ' ')
                    masked[k] = '*';
        }
    }
    return masked;
}

} // namespace kvhost
