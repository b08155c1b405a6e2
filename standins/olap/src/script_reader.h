// The reader of report scripts, shared by its three source files: the
// statements and formats, the axes and their members, and the row commands.
#pragma once

#include "cube.h"
#include "report_request.h"
#include "script_tokens.h"

#include <set>

namespace kvolap {

using Relation = std::vector<int> (Cube::*)(int) const;

// Reads one script by moving m_at through the tokens while the handlers fill m_request. It owns
// the request but refers to the tokens, cube, variables and error, which the caller must keep
// alive.
class ScriptReader {
public:
    ScriptReader(const std::vector<Token>& tokens, const Cube& cube, const VariableLookup& variables,
                 ScriptError& error)
        : m_tokens(tokens), m_cube(cube), m_variables(variables), m_error(error)
    {
    }
    bool Read();
    // Not const, so that ReadScript can move the request out once Read has returned true.
    ReportRequest& Request() { return m_request; }

private:
    bool Fail(const std::string& message, Status status = kSyntaxError);
    // Looks at the next unread token without consuming it; null means the end of the script.
    const Token* Peek() const { return m_at < m_tokens.size() ? &m_tokens[m_at] : nullptr; }
    bool Expect(Token::Kind kind, const Token*& token);
    bool Expect(Token::Kind kind);
    bool Statement(const Token& token);
    bool FormatGroup(const Token& group);
    bool FormatWord(const std::vector<std::string>& items, size_t& at);
    bool Command(const std::string& name);
    bool OutputCommand(const std::string& name);
    bool SortCommand(const std::string& name);
    bool AxisCommand(Axis& axis);
    bool RelationCommand(Relation relation);
    bool MemberToken(const Token& token);
    bool SeriesMember(const std::string& series);
    bool FindMember(const Token& token, int& node);
    bool AddMember(const ReportMember& member);
    bool Restriction();
    bool ComparisonText(Comparison& comparison);
    bool RankingCommand(std::optional<Ranking>& ranking);
    bool OrderingCommand();
    bool GroupName(int& group);

    const std::vector<Token>& m_tokens;
    const Cube& m_cube;
    const VariableLookup& m_variables;
    ScriptError& m_error;
    ReportRequest m_request;
    size_t m_at = 0;
    // Points to the page, column or row axis inside m_request and is null until the first axis
    // command, which AddMember checks.
    Axis* m_axis = nullptr;
    // The running sort order; each dimension takes a copy when it gets its first member.
    SortOrder m_sort;
    std::set<int> m_placed; // dimensions already on an axis
};


} // namespace kvolap
