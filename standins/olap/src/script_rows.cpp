// The row commands of a report script: the restriction, the top and bottom
// ranking and the ordering, on data columns counted from 1.
#include "script_reader.h"

namespace kvolap {

// Fills a list of groups: comparisons within a group are joined by AND, the groups by OR. "a AND b
// OR c" gives {{a, b}, {c}}.
bool ScriptReader::Restriction()
{
    // A restriction that was read holds at least one group, so a list that is not empty shows that
    // the command was already given.
    if (!m_request.restriction.empty())
        return Fail("Syntax error: a second restriction");
    if (!Expect(Token::Open))
        return false;
    m_request.restriction.emplace_back();
    for (;;) {
        Comparison comparison;
        if (!ComparisonText(comparison))
            return false;
        m_request.restriction.back().push_back(comparison);
        const Token* next = Peek();
        if (next != nullptr && next->kind == Token::Close)
            return ++m_at, true;
        // AND binds closer than OR: an OR starts another group.
        const Token* word = nullptr;
        // This Fail also replaces the general message Expect has just set when the next token is
        // no word at all.
        if (!Expect(Token::Word, word) || (word->text != "AND" && word->text != "OR"))
            return Fail("Syntax error: AND or OR expected");
        if (word->text == "OR")
            m_request.restriction.emplace_back();
    }
}

// Reads a data column, an operator and a right side. Columns count from 1 in the script and from 0
// in the request, so @DATACOL(3) is stored as 2.
bool ScriptReader::ComparisonText(Comparison& comparison)
{
    const Token* left = nullptr;
    const Token* op = nullptr;
    if (!Expect(Token::DataColumn, left) || !Expect(Token::Operator, op))
        return false;
    comparison.left = static_cast<int>(left->number) - 1;
    comparison.op = op->text;
    const Token* right = Peek();
    if (right == nullptr)
        return Fail("Syntax error: a comparison without its right side");
    ++m_at;
    // #MISSING can be tested for equality only. With an operator such as < it matches no branch
    // and ends in the error below.
    if (right->kind == Token::Missing && (op->text == "=" || op->text == "!=")) {
        comparison.right = Comparison::Missing;
    } else if (right->kind == Token::DataColumn) {
        comparison.right = Comparison::Column;
        comparison.column = static_cast<int>(right->number) - 1;
    } else if (right->kind == Token::Number) {
        comparison.value = right->number;
    } else {
        return Fail("Syntax error: a comparison's right side must be a number, a data column or #MISSING");
    }
    return true;
}

// Reads an optional leading row dimension with its comma. Without a name it consumes nothing and
// leaves -1; otherwise group is the index in the row axis's dimensions, so the row axis must be
// declared before the ranking or ordering.
bool ScriptReader::GroupName(int& group)
{
    group = -1;
    const Token* name = Peek();
    if (name == nullptr || name->kind != Token::Name)
        return true;
    m_at += 1;
    int node = -1;
    if (!FindMember(*name, node) || !Expect(Token::Comma))
        return false;
    const auto& rows = m_request.row.dimensions;
    // The name must be the dimension itself: a member below it has the same dimension but also a
    // parent, and is refused.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == m_cube.Node(node).dimension && m_cube.Node(node).parent < 0)
            return group = static_cast<int>(i), true;
    return Fail("Syntax error: " + name->text + " is no row dimension");
}

bool ScriptReader::RankingCommand(std::optional<Ranking>& ranking)
{
    if (ranking)
        return Fail("Syntax error: a ranking is given twice");
    const Token* count = nullptr;
    const Token* column = nullptr;
    Ranking rank;
    // The operands run from left to right and stop at the first failure, so count and column are
    // set once the whole chain has passed.
    if (!Expect(Token::Open) || !GroupName(rank.group) || !Expect(Token::Number, count) || !Expect(Token::Comma) ||
        !Expect(Token::DataColumn, column) || !Expect(Token::Close))
        return false;
    // The range test comes first so that the cast fits an int. Then 2.5 is refused because its
    // cast gives 2.
    if (!(count->number >= 1 && count->number <= 1e9) || count->number != static_cast<int>(count->number))
        return Fail("Syntax error: a ranking count must be a whole number above 0");
    rank.count = static_cast<int>(count->number);
    rank.column = static_cast<int>(column->number) - 1;
    // Stored after the last check, so a failed command leaves the ranking unset.
    ranking = rank;
    return true;
}

bool ScriptReader::OrderingCommand()
{
    Ordering order;
    if (m_request.order)
        return Fail("Syntax error: an ordering is given twice");
    if (!Expect(Token::Open) || !GroupName(order.group))
        return false;
    for (;;) {
        const Token* column = nullptr;
        if (!Expect(Token::DataColumn, column))
            return false;
        const Token* next = Peek();
        // ASC and DESC are optional. Without either the key is ascending, and the next token must
        // be a comma or the closing parenthesis.
        const bool word = next != nullptr && next->kind == Token::Word;
        if (word && next->text != "ASC" && next->text != "DESC")
            return Fail("Syntax error: ASC or DESC expected");
        // A key is the column counted from 0 and a descending flag: "@DATACOL(2) DESC" gives (1,
        // true). Keys keep the order of the script.
        order.keys.emplace_back(static_cast<int>(column->number) - 1, word && next->text == "DESC");
        m_at += word ? 1 : 0;
        if (Peek() != nullptr && Peek()->kind == Token::Close) {
            ++m_at;
            // The ordering reaches the request at the closing parenthesis, so a list broken off
            // earlier leaves none behind.
            m_request.order = order;
            return true;
        }
        if (!Expect(Token::Comma))
            return false;
    }
}

} // namespace kvolap
