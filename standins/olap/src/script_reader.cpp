// Reads a report script into a report request. Every command the report
// engine writes is known; anything else is a syntax error.
#include "script_reader.h"

#include "report_axes.h"

#include <algorithm>
#include <map>
#include <set>

namespace kvolap {

// One filled list is enough; the other dimensions of the axis may still be empty.
bool Axis::HasMembers() const
{
    return std::any_of(members.begin(), members.end(), [](const auto& list) { return !list.empty(); });
}

namespace {

// Maps the command's upper-case name to the Cube query that lists the relatives. Command looks a
// name up here before it calls RelationCommand, so a new relation needs just a new entry.
const std::map<std::string, Relation>& ScriptRelations()
{
    static const std::map<std::string, Relation> relations = {
        {"CHILD", &Cube::Children},       {"ALLSIB", &Cube::Siblings},    {"ONSAMEL", &Cube::SameLevel},
        {"OFSAMEGEN", &Cube::SameGeneration}, {"DIMBOT", &Cube::LevelZero}, {"ANCEST", &Cube::Ancestors},
        {"DESC", &Cube::Descendants},
    };
    return relations;
}

} // namespace

// Returns false in every case, so callers can write "return condition || Fail(...)". A second call
// replaces the first error, which Restriction uses to give a clearer message than Expect's.
bool ScriptReader::Fail(const std::string& message, Status status)
{
    m_error = ScriptError{status, message};
    return false;
}

// Moves on only when the kind matches. On failure token is null at the end of the script, or the
// word that did not fit, and the position stays where it was.
bool ScriptReader::Expect(Token::Kind kind, const Token*& token)
{
    token = Peek();
    if (token == nullptr || token->kind != kind)
        return Fail("Syntax error: unexpected " + std::string(token == nullptr ? "end of script" : "word"));
    ++m_at;
    return true;
}

bool ScriptReader::Expect(Token::Kind kind)
{
    const Token* token = nullptr;
    return Expect(kind, token);
}

// Runs statements until the end mark, which must be the last token. A script that runs out without
// one fails even if each statement was read.
bool ScriptReader::Read()
{
    while (const Token* token = Peek()) {
        // The statement's first token is consumed before the dispatch, so in the handlers Peek
        // gives the token after it.
        ++m_at;
        if (token->kind == Token::End)
            return Peek() == nullptr || Fail("Syntax error: text after the end of the report");
        if (!Statement(*token))
            return false;
    }
    return Fail("Syntax error: the report does not end with !");
}

bool ScriptReader::Statement(const Token& token)
{
    switch (token.kind) {
    case Token::Group:
        return FormatGroup(token);
    case Token::Command:
        return Command(token.text);
    case Token::Name:
    case Token::Variable:
        return MemberToken(token);
    default:
        return Fail("Syntax error: unexpected word " + token.text);
    }
}

bool ScriptReader::FormatGroup(const Token& group)
{
    // The loop has no step of its own: FormatWord moves the index by one, or by two when the word
    // takes an argument.
    for (size_t at = 0; at < group.items.size();)
        if (!FormatWord(group.items, at))
            return false;
    return true;
}

bool ScriptReader::FormatWord(const std::vector<std::string>& items, size_t& at)
{
    // These words are accepted and leave the request as it is.
    static const std::set<std::string> kPlain = {"TABDELIMIT", "SUPALL", "COLHEADING", "NAMESON", "ROWREPEAT",
                                                 "BLOCKHEADERS"};
    const std::string& word = items[at++];
    const std::string argument = at < items.size() ? items[at] : std::string();
    // Built on each call because the pointers lead into this reader's own request; a static map
    // would keep pointing into the first reader's.
    const std::map<std::string, bool*> flags = {{"SUPMISS", &m_request.suppressMissing},
                                                {"SUPZERO", &m_request.suppressZero}};
    if (kPlain.count(word) != 0 || word == "INCMISS" || word == "INCZERO")
        return true;
    // The assignment is also the result: it sets the flag and returns true.
    if (flags.count(word) != 0)
        return *flags.at(word) = true;
    if (word == "OUTMBRN" || word == "OUTALTN") {
        m_request.text = word == "OUTMBRN" ? MemberText::Name : MemberText::Alias;
        return true;
    }
    // An empty argument needs its own test, since find_first_not_of finds nothing in it and it
    // would pass as a number.
    const bool number = !argument.empty() && argument.find_first_not_of("0123456789") == std::string::npos;
    const bool quoted = argument.size() >= 2 && argument.front() == '"' && argument.back() == '"';
    // The argument is skipped only once it fits. Otherwise the word falls through to the error at
    // the end.
    if ((word == "INDENTGEN" && number) || (word == "DECIMALS" && argument == "VARIABLE")) {
        ++at;
        return true;
    }
    if (word == "MISSINGTEXT" && quoted) {
        // Drops the quotes the lexer kept: "--" with its quotes is 4 characters, and substr(1, 2)
        // leaves the two dashes.
        m_request.missingText = items[at++].substr(1, argument.size() - 2);
        return true;
    }
    return Fail("Syntax error: unknown format " + word);
}

bool ScriptReader::Command(const std::string& name)
{
    if (name == "SINGLECOLUMN" || name == "SYM")
        return true;
    // One assignment serves three commands: SPARSE sets sparse, SUPSHARE sets suppressShared and
    // SUPSHAREOFF clears it.
    if (name == "SUPSHARE" || name == "SUPSHAREOFF" || name == "SPARSE") {
        (name == "SPARSE" ? m_request.sparse : m_request.suppressShared) = name != "SUPSHAREOFF";
        return true;
    }
    if (name == "PAGE" || name == "COL" || name == "ROW")
        return AxisCommand(name == "PAGE" ? m_request.page : name == "COL" ? m_request.column : m_request.row);
    if (ScriptRelations().count(name) != 0)
        return RelationCommand(ScriptRelations().at(name));
    if (name == "RESTRICT")
        return Restriction();
    if (name == "TOP" || name == "BOTTOM")
        return RankingCommand(name == "TOP" ? m_request.top : m_request.bottom);
    if (name == "ORDERBY")
        return OrderingCommand();
    // OutputCommand returns false without an error for a name it does not know, so the name is
    // passed on until the last Fail reports it.
    return OutputCommand(name) || SortCommand(name) || Fail("Syntax error: unknown command <" + name);
}

bool ScriptReader::OutputCommand(const std::string& name)
{
    static const std::map<std::string, MemberText> kTexts = {
        {"OUTALT", MemberText::Alias}, {"OUTALTM", MemberText::AliasName}, {"OUTMBRA", MemberText::NameAlias}};
    const auto found = kTexts.find(name);
    if (found == kTexts.end())
        return false;
    m_request.text = found->second;
    return true;
}

// Changes the running order, which AddMember copies to a dimension with its first member.
bool ScriptReader::SortCommand(const std::string& name) { return ApplySortCommand(name, m_sort); }

std::optional<ReportRequest> ReadScript(const std::string& script, const Cube& cube, const VariableLookup& variables,
                                        ScriptError& error)
{
    std::string why;
    const std::optional<std::vector<Token>> tokens = Tokenize(script, why);
    if (!tokens) {
        error = ScriptError{kSyntaxError, why};
        return std::nullopt;
    }
    // The reader keeps references to the tokens and to error, so both must outlive it; the request
    // is moved out before it goes.
    ScriptReader reader(*tokens, cube, variables, error);
    if (!reader.Read())
        return std::nullopt;
    return std::move(reader.Request());
}

} // namespace kvolap
