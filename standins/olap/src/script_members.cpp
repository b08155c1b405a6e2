// The axes of a report script and their members: dimension lists, members
// by name, relation, variable and time series, each put under its dimension.
#include "script_reader.h"

#include <algorithm>

namespace kvolap {

// Reads a parenthesised, comma-separated list of dimension names. Each name adds one entry to
// dimensions, members and sorts together, so one index fits all three lists; AddMember relies on
// that.
bool ScriptReader::AxisCommand(Axis& axis)
{
    if (axis.declared)
        return Fail("Syntax error: an axis is given twice");
    axis.declared = true;
    // Member statements that follow go to this axis until another axis command replaces it.
    m_axis = &axis;
    if (!Expect(Token::Open))
        return false;
    for (;;) {
        const Token* name = nullptr;
        int node = -1;
        // Expect takes a quoted name here, so a substitution variable cannot stand for a dimension
        // in the list.
        if (!Expect(Token::Name, name) || !FindMember(*name, node))
            return false;
        const int dimension = m_cube.Node(node).dimension;
        // A node without a parent is the dimension itself. m_placed is shared by the axes, so a
        // dimension put on the page cannot be given again for the rows.
        if (m_cube.Node(node).parent >= 0 || m_placed.count(dimension) != 0)
            return Fail("Syntax error: " + name->text + " is not a dimension free for this axis");
        m_placed.insert(dimension);
        axis.dimensions.push_back(dimension);
        axis.members.emplace_back();
        axis.sorts.emplace_back();
        const Token* next = Peek();
        if (next != nullptr && next->kind == Token::Close)
            return ++m_at, true;
        if (!Expect(Token::Comma))
            return false;
    }
}

bool ScriptReader::FindMember(const Token& token, int& node)
{
    std::string name = token.text;
    // The value found for a variable goes through the same length check and lookup as a name
    // written in the script.
    if (token.kind == Token::Variable) {
        const std::optional<std::string> value = m_variables(token.text);
        if (!value)
            return Fail("Substitution variable " + token.text + " does not exist", kNoSuchVariable);
        name = *value;
    }
    if (name.size() > kMaxMemberName)
        return Fail("Name too long: " + name, kNameTooLong);
    node = m_cube.Find(name);
    return node >= 0 || Fail("Member " + name + " not found", kUnknownMember);
}

// The member's dimension decides its list: on an axis with the dimensions {Year, Market}, a member
// of Market goes to members[1]. Dimensions must therefore be declared before their members.
bool ScriptReader::AddMember(const ReportMember& member)
{
    if (m_axis == nullptr)
        return Fail("Syntax error: a member before any axis");
    const int dimension = m_cube.Node(member.node).dimension;
    const auto at = std::find(m_axis->dimensions.begin(), m_axis->dimensions.end(), dimension);
    if (at == m_axis->dimensions.end())
        return Fail("Syntax error: " + m_cube.Node(member.node).name + " is of no dimension of its axis");
    const size_t index = static_cast<size_t>(at - m_axis->dimensions.begin());
    // A dimension keeps the sort order in force when its first member arrives. A later sort
    // command affects just the lists that are still empty.
    if (m_axis->members[index].empty())
        m_axis->sorts[index] = m_sort;
    m_axis->members[index].push_back(member);
    return true;
}

bool ScriptReader::RelationCommand(Relation relation)
{
    const Token* name = nullptr;
    int node = -1;
    if (!Expect(Token::Name, name) || !FindMember(*name, node))
        return false;
    // The pointer to member picks the Cube query. Its results go through AddMember one by one, so
    // the node's dimension must be on the current axis.
    for (int relative : (m_cube.*relation)(node))
        if (!AddMember(ReportMember{relative, {}}))
            return false;
    return true;
}

bool ScriptReader::MemberToken(const Token& token)
{
    const Token* next = Peek();
    // A parenthesis right after a quoted name makes that name a time series. It is consumed here,
    // so SeriesMember starts at the member inside.
    if (token.kind == Token::Name && next != nullptr && next->kind == Token::Open) {
        ++m_at;
        return SeriesMember(token.text);
    }
    int node = -1;
    return FindMember(token, node) && AddMember(ReportMember{node, {}});
}

// "SERIES"("MEMBER") or "SERIES"(&VARIABLE): the member's period to date.
bool ScriptReader::SeriesMember(const std::string& series)
{
    const Token* latest = Peek();
    if (latest == nullptr || (latest->kind != Token::Name && latest->kind != Token::Variable))
        return Fail("Syntax error: a time series without its member");
    ++m_at;
    int node = -1;
    if (!FindMember(*latest, node) || !Expect(Token::Close))
        return false;
    // An unknown series and a member outside a time dimension give the same status, and the
    // message names the series.
    if (!m_cube.SeriesGeneration(series) || !m_cube.IsTimeDimension(m_cube.Node(node).dimension))
        return Fail("Member " + series + " not found", kUnknownMember);
    return AddMember(ReportMember{node, series});
}

} // namespace kvolap
