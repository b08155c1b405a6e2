// Literals to parameter markers: which operands are taken, in text order,
// and how a literal node becomes "?" with its text kept for the parameter.
#include "sqlrewrite_literals.h"

#include "ast.h"
#include "sqlactions.h"
#include "sqlnodes.h"

namespace sqlrewrite {

namespace {

// The value node of a value, or of an expression that is one literal alone.
Ast* valueOf(Ast* node)
{
    if (node->type() == sqlnode::Value)
        return node;
    // Each level must have exactly one child, so 5 is accepted but 5 + 1 is not: replacing part of
    // a calculation is never attempted.
    if (node->type() != sqlnode::ValueExpression || node->numNodes() != 1)
        return nullptr;
    Ast* term = node->getNode(0);
    if (term->type() != sqlnode::Term || term->numNodes() != 1 || term->getChildType(0) != sqlnode::Value)
        return nullptr;
    return term->getNode(0);
}

// The matches are gathered before anything is changed, because literalToParameter deletes child
// nodes that a running walk could still be about to visit.
std::vector<Ast*> nodesOf(Ast* statement, int type)
{
    std::vector<Ast*> found;
    AstWalk walk(statement);
    while (Ast* n = walk.next())
        if (n->type() == type)
            found.push_back(n);
    return found;
}

class Taker {
public:
    void take(Ast* operand)
    {
        std::string text;
        // The limit is tested before the call, since literalToParameter already alters the tree.
        // Once it is reached, further operands stay in the text as literals, and each marker made
        // here has its entry in taken.
        int16_t kind = operand && taken.size() < kMaxLiteralParameters ? literalToParameter(operand, text) : 0;
        if (kind != 0)
            taken.push_back({kind, text});
    }
    void takeValues(Ast* list)
    {
        std::vector<Ast*> values;
        for (Ast* c = list ? list->child() : nullptr; c; c = c->peer())
            if (c->type() == sqlnode::Value)
                values.push_back(c);
        for (Ast* value : values)
            take(value);
    }
    void takePredicate(Ast* holder);

    std::vector<LiteralParameter> taken;
};

// Operands are found by position. X BETWEEN 1 AND 5 has its bounds at 2 and 4; in X NOT BETWEEN 1
// AND 5 the NOT at position 1 shifts them to 3 and 5. A NOT in front of the whole predicate is
// instead a child of the holder and is stepped over first.
void Taker::takePredicate(Ast* holder)
{
    Ast* p = holder->numNodes() == 2 && holder->getChildType(0) == sqlnode::NotWord ? holder->getNode(1)
                                                                                     : holder->getNode(0);
    int negated = p && p->getChildType(1) == sqlnode::NotWord ? 1 : 0;
    switch (p ? p->type() : 0) {
    // Only the right-hand operand is taken; a literal on the left of the comparison stays in the
    // text.
    case sqlnode::Comparison: take(p->getNode(2)); break;
    case sqlnode::LikePredicate: take(p->getNode(2 + negated)); break;
    case sqlnode::Between:
        take(p->getNode(2 + negated));
        take(p->getNode(4 + negated));
        break;
    case sqlnode::InPredicate:
        for (Ast* c = p->child(); c; c = c->peer())
            if (c->type() == sqlnode::ValueList)
                takeValues(c);
        break;
    default: break;
    }
}

} // namespace

int16_t literalToParameter(Ast* node, std::string& text)
{
    text.clear();
    if (!node)
        return 0;
    // A bare string literal node is accepted as it is; anything else must come down to a single
    // value.
    Ast* value = node->type() == sqlnode::StringLiteral ? node : valueOf(node);
    int kind = value == node && node->type() == sqlnode::StringLiteral ? sqlnode::StringLiteral
               : value                                                ? value->getChildType(0)
                                                                      : 0;
    // Any other operand, such as a column or an existing marker, returns 0 with the tree untouched
    // and the text empty.
    if (kind != sqlnode::NumericLiteral && kind != sqlnode::StringLiteral && kind != sqlnode::DateLiteral &&
        kind != sqlnode::TimeLiteral && kind != sqlnode::TimestampLiteral)
        return 0;
    // The text is read before the children are deleted. The node itself stays in its place and
    // becomes the marker, so pointers to it remain valid.
    std::string literal;
    node->getStr(literal);
    text = sqlgram::unquoted(literal);
    while (node->numNodes() > 0)
        node->deleteNode(0);
    node->setSymbol("?", sqlnode::ParameterMarker, 1);
    return int16_t(kind);
}

std::vector<LiteralParameter> convertLiterals(Ast* statement)
{
    Taker taker;
    // A statement with a UNION anywhere keeps all its literals.
    if (!statement || statement->numRefs(sqlnode::UnionWord) > 0)
        return taker.taken;
    int kind = statement->type();
    // Assignments go before predicates to keep text order: UPDATE T SET A = 5 WHERE B = 'x' gives
    // the entry for 5, then the one for 'x'.
    if (kind == sqlnode::StmtUpdate || kind == sqlnode::StmtUpdateCurrent)
        for (Ast* assignment : nodesOf(statement, sqlnode::Assignment))
            taker.take(assignment->getNode(2));
    if (kind == sqlnode::StmtInsert)
        for (Ast* list : nodesOf(statement, sqlnode::ValueList))
            taker.takeValues(list);
    // One CASE expression anywhere keeps every predicate literal, though an UPDATE's assignments
    // have been converted by then. Predicates of a query inside an INSERT are left alone too.
    if (kind != sqlnode::StmtInsert && statement->numRefs(sqlnode::CaseExpression) == 0)
        for (Ast* holder : nodesOf(statement, sqlnode::PredicateHolder))
            taker.takePredicate(holder);
    return taker.taken;
}

} // namespace sqlrewrite
