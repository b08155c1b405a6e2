/*
 * Answers a member query with lines of text. The query is cut into tokens, which ReadQuery turns
 * into a LineQuery; Members then finds the cube nodes it asks for, SortMembers orders them, and
 * Line writes the chosen fields of each. Each step needs the one before it, and the first refusal
 * ends the work with a ScriptError and no text. Nothing is kept between calls but constant tables.
 */
#include "member_query.h"

#include "report_axes.h"
#include "script_tokens.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace kvolap {

namespace {

using Relation = std::vector<int> (Cube::*)(int) const;

// Maps each relation word to the Cube method that lists the related nodes. The leading hyphen is
// part of the word, so CHILDRENOF without it is not found. A new relation needs only a row here,
// if its method takes a node and returns nodes.
const std::map<std::string, Relation>& QueryRelations()
{
    static const std::map<std::string, Relation> relations = {
        {"-CHILDRENOF", &Cube::Children},         {"ALLSIBLINGSOF", &Cube::Siblings},
        {"ONSAMELEVELAS", &Cube::SameLevel},      {"OFSAMEGENERATION", &Cube::SameGeneration},
        {"-ANCESTORSOF", &Cube::Ancestors},       {"-DESCENDANTSOF", &Cube::Descendants},
    };
    return relations;
}

// The defaults describe a query with no options: names only, no relation and no member. The flag
// named records that a member was given, so its text need not be tested for emptiness.
struct LineQuery {
    std::vector<std::string> fields{"MBRNAMES"};
    SortOrder sort;
    Relation relation = nullptr;
    std::string member;
    bool named = false;
};

// A value means refusal and nullopt means success, the reverse of the optionals that carry results
// in this code.
std::optional<ScriptError> Refuse(const std::string& message, Status status = kSyntaxError)
{
    return ScriptError{status, message};
}

std::optional<ScriptError> FormatFields(const Token& group, LineQuery& query)
{
    static const std::vector<std::string> kFields = {"MBRNAMES", "ALTNAMES", "LEVELNUMBERS"};
    // The group replaces the default field, and a second FORMAT replaces the first. Fields keep
    // the order given, and a repeated one is written twice.
    query.fields.clear();
    for (const std::string& item : group.items) {
        if (std::find(kFields.begin(), kFields.end(), item) == kFields.end())
            return Refuse("Syntax error: unknown field " + item);
        query.fields.push_back(item);
    }
    return std::nullopt;
}

// The query's parts in order; a second member or anything after it is refused.
std::optional<ScriptError> ReadQuery(const std::vector<Token>& tokens, LineQuery& query)
{
    // Token 0 is the NEWLINESEPARATED that AnswerMemberQuery has already checked.
    for (size_t at = 1; at < tokens.size(); ++at) {
        const Token& token = tokens[at];
        if (query.named)
            return Refuse("Syntax error: text after the member");
        if (token.kind == Token::Command && token.text == "FORMAT" && at + 1 < tokens.size() &&
            tokens[at + 1].kind == Token::Group) {
            // The increment steps over the group, so the loop does not meet it again as an
            // unexpected word.
            if (auto error = FormatFields(tokens[++at], query))
                return error;
        } else if (token.kind == Token::Command && QueryRelations().count(token.text) != 0 && !query.relation) {
            // Only one relation is taken, and sorts must come before it: once it is set, a second
            // relation or a sort falls through to the refusal. In the sort branch the body is
            // empty because ApplySortCommand fills query.sort itself.
            query.relation = QueryRelations().at(token.text);
        } else if (token.kind == Token::Command && !query.relation && ApplySortCommand(token.text, query.sort)) {
        } else if (token.kind == Token::Name) {
            query.member = token.text;
            query.named = true;
        } else {
            return Refuse("Syntax error: unexpected word " + token.text);
        }
    }
    if (query.relation && !query.named)
        return Refuse("Syntax error: a relation without its member");
    return std::nullopt;
}

std::string Line(const LineQuery& query, const ReportMember& member, const Cube& cube, const std::string& table)
{
    std::string line;
    for (size_t i = 0; i < query.fields.size(); ++i) {
        const std::string& field = query.fields[i];
        line += i > 0 ? "\t" : "";
        // FormatFields admits three words only, so the last branch is LEVELNUMBERS. With names and
        // levels asked for, a level-0 member Cola gives Cola, a tab, 0 and a line break.
        if (field == "MBRNAMES")
            line += cube.Node(member.node).name;
        else if (field == "ALTNAMES")
            line += cube.Alias(member.node, table);
        else
            line += std::to_string(cube.Node(member.node).level);
    }
    return line + "\n";
}

std::optional<std::vector<ReportMember>> Members(const LineQuery& query, const Cube& cube, ScriptError& error)
{
    std::vector<ReportMember> members;
    // Without a member the answer is the dimensions themselves.
    if (!query.named) {
        for (int dimension : cube.Dimensions())
            members.push_back(ReportMember{dimension, {}});
        return members;
    }
    // The length is checked before the lookup, so a name of 81 characters is reported as too long
    // rather than as unknown.
    if (query.member.size() > kMaxMemberName) {
        error = ScriptError{kNameTooLong, "Name too long: " + query.member};
        return std::nullopt;
    }
    const int node = cube.Find(query.member);
    if (node < 0) {
        error = ScriptError{kUnknownMember, "Member " + query.member + " not found"};
        return std::nullopt;
    }
    if (!query.relation)
        return std::vector<ReportMember>{ReportMember{node, {}}};
    for (int relative : (cube.*query.relation)(node))
        members.push_back(ReportMember{relative, {}});
    return members;
}

} // namespace

bool IsLineQuery(const std::string& query)
{
    static const std::string kStart = "<NEWLINESEPARATED";
    if (query.size() < kStart.size())
        return false;
    // The case of the letters does not matter. The cast keeps toupper defined for bytes above 127,
    // which may be negative as char.
    for (size_t i = 0; i < kStart.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(query[i])) != kStart[i])
            return false;
    return true;
}

std::optional<std::string> AnswerMemberQuery(const std::string& query, const Cube& cube, const std::string& table,
                                             ScriptError& error)
{
    std::string why;
    const std::optional<std::vector<Token>> tokens = Tokenize(query, why);
    LineQuery parsed;
    if (!tokens) {
        error = ScriptError{kSyntaxError, why};
        return std::nullopt;
    }
    // IsLineQuery compares only the beginning, so a longer word such as NEWLINESEPARATEDX gets
    // this far and is refused here.
    if (tokens->empty() || tokens->front().kind != Token::Command || tokens->front().text != "NEWLINESEPARATED") {
        error = ScriptError{kSyntaxError, "Syntax error: unknown command"};
        return std::nullopt;
    }
    if (const std::optional<ScriptError> refused = ReadQuery(*tokens, parsed)) {
        error = *refused;
        return std::nullopt;
    }
    std::optional<std::vector<ReportMember>> members = Members(parsed, cube, error);
    if (!members)
        return std::nullopt;
    // Members are sorted as nodes, before any text is made, so the order need not depend on the
    // fields shown.
    SortMembers(*members, parsed.sort, cube, table);
    std::string text;
    for (const ReportMember& member : *members)
        text += Line(parsed, member, cube, table);
    return text;
}

} // namespace kvolap
