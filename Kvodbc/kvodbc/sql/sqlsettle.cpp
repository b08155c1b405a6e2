// Settling a translated tree without the second parse. The first parse and
// the passes leave four shapes that the rewriting parse of their text builds
// otherwise: the parentheses added around AND/OR chains and around operator
// chains, the FOR FETCH ONLY clause kept as one text, and the periods of
// qualified names; a query's kind is also read again from its clauses.
// Anything else (escapes, dates, calls, definitions) goes through the parse.
#include "sqlsettle.h"

#include "ast.h"
#include "sqlchain.h"
#include "sqllexcontext.h"
#include "sqlnodes.h"

#include <algorithm>
#include <new>
#include <vector>

namespace sqlsettle {
namespace {

using namespace sqlnode;

bool isStatementKind(int type)
{
    switch (type) {
    case StmtQuery: case StmtUpdatableQuery: case StmtInsert: case StmtUpdate: case StmtDelete:
        return true;
    default:
        return false;
    }
}

bool isLeafKind(int type)
{
    switch (type) {
    case Separator: case Power: case FloatNumber: case DecimalNumber: case IntegerNumber: case StringToken:
    case Comma: case Period: case Equal: case OpenParen: case CloseParen: case Star: case GreaterEqual:
    case Greater: case LessEqual: case Less: case NotEqual: case Plus: case Minus: case ConcatOp:
    case UnaryMinus: case AndWord: case OrWord: case NotWord: case AscWord: case DescWord: case AllWord:
    case DistinctWord: case NullWord: case UnionWord: case ParameterMarker:
        return true;
    default:
        return type >= 35 && type <= 389; // keywords, read back as the same token
    }
}

bool isRuleKind(int type)
{
    switch (type) {
    case StatementList: case QueryExpression: case QuerySpec: case Subquery: case SelectList: case FromList:
    case WhereClause: case GroupBy: case Having: case OrderBy: case ReadOnlyClause: case UpdateClause:
    case SortItem: case OptimizeClause: case OptimizeCount: case JoinedTable: case CrossJoin: case InnerJoin:
    case LeftJoin: case ExceptionJoin: case ValueList: case SetList: case Assignment: case Between:
    case Comparison: case Exists: case InPredicate: case LikePredicate: case NullTest: case Quantified:
    case SearchCondition: case PredicateHolder: case Combination: case EscapeClause: case ValueExpression:
    case Term: case CaseExpression: case ThenClause: case ElseClause: case SearchedWhen: case SimpleWhen:
    case NumericFunction: case StringFunction: case SetFunction: case Value: case NumericLiteral:
    case StringLiteral: case QualifiedName: case NamePart: case CorrelationName: case TableReference:
    case ColumnReference: case ColumnNamePart: case ColumnItem: case ColumnList: case QualifiedSelectAll:
        return true;
    default:
        return false;
    }
}

bool isLeaf(const Ast* node, int type)
{
    return node && node->type() == type && !node->child();
}

Ast* lastChild(const Ast* node)
{
    Ast* last = node->child();
    while (last && last->peer())
        last = last->peer();
    return last;
}

// ( operands ) that the first parse added around an AND/OR chain: at least
// two operands and their operator, where a written one holds one condition.
bool isAddedCombination(const Ast* node)
{
    return node->type() == Combination && isLeaf(node->child(), OpenParen) && node->numNodes() >= 5;
}

// ( chain ) that the first parse added around an operator chain: the chain
// holds two operands or more and starts with one; a written ( x ) holds a
// single expression, or one that itself starts with a parenthesis.
bool isAddedParentheses(const Ast* node)
{
    if (node->type() != ValueExpression || !isLeaf(node->child(), OpenParen) || node->numNodes() != 3)
        return false;
    const Ast* inner = node->child()->peer();
    return inner->type() == ValueExpression && inner->numNodes() >= 3 && !isLeaf(inner->child(), OpenParen);
}

// A combination in parentheses is either written (three nodes, a search
// condition inside) or added; no other shape is known here.
bool knownCombination(const Ast* node, bool parenthesised)
{
    if (node->type() != Combination || !isLeaf(node->child(), OpenParen))
        return true;
    if (isAddedCombination(node))
        return parenthesised && isLeaf(lastChild(node), CloseParen);
    return node->numNodes() == 3 && node->child()->peer()->type() == SearchCondition;
}

bool knownNode(const Ast* node)
{
    if (!node->hasSymbol())
        return isRuleKind(node->type()) || isStatementKind(node->type());
    if (node->child())
        return false;
    switch (node->type()) {
    case ReadOnlyClause: return node->symbol() == "FOR FETCH ONLY";
    case NamePart: case ColumnNamePart: case CorrelationName: case OptimizeCount: return true;
    default: return isLeafKind(node->type());
    }
}

bool knownStatements(const Ast* statements)
{
    if (!statements || statements->type() != StatementList || statements->hasSymbol())
        return false;
    for (const Ast* c = statements->child(); c; c = c->peer())
        if (!isLeaf(c, Separator) && !isStatementKind(c->type()))
            return false;
    return true;
}

// Parentheses and CASE nest for the lexer, and the rebuilt text holds the
// added parentheses too.
int nestingChange(const Ast* node)
{
    if (node->child())
        return 0;
    int type = node->type();
    return type == OpenParen || type == 120 ? 1 : type == CloseParen || type == 296 ? -1 : 0;
}

Ast* ruleNode(int type)
{
    return sqlgram::newNode(type, nullptr, 0, 1);
}

// ( a AND b ) added is read back as a condition in parentheses:
// PredicateHolder(Combination("(", SearchCondition(Combination(a AND b)), ")")).
void settleCombination(Ast* node)
{
    Ast* chain = ruleNode(Combination);
    Ast* condition = ruleNode(SearchCondition);
    Ast* holder = ruleNode(Combination);
    if (!chain || !condition || !holder) {
        delete chain;
        delete condition;
        delete holder;
        return;
    }
    Ast* open = node->removeNode(0);
    Ast* close = node->removeNode(node->numNodes() - 1);
    chain->linkChild(node->takeChildren());
    condition->linkChild(chain);
    holder->linkChild(open);
    open->linkPeer(condition);
    condition->linkPeer(close);
    node->linkChild(holder);
    node->setType(PredicateHolder);
}

// ( a + b ) added is read back as a parenthesised expression, whose inner
// expression wraps the chain once more.
void settleParentheses(Ast* node)
{
    Ast* wrapper = ruleNode(ValueExpression);
    if (!wrapper)
        return;
    wrapper->appendNode(node->removeNode(1));
    node->insertNode(wrapper, 1);
}

void settleReadOnly(Ast* clause)
{
    Ast* words[] = {sqlgram::newNode(268, "FOR", 3, 1), sqlgram::newNode(263, "FETCH", 5, 1),
                    sqlgram::newNode(264, "ONLY", 4, 1)};
    if (!words[0] || !words[1] || !words[2]) {
        for (Ast* w : words)
            delete w;
        return;
    }
    clause->setSymbol(nullptr, 0, ReadOnlyClause, 1);
    for (Ast* w : words)
        clause->appendNode(w);
}

// Qualifiers are separated by slashes for the host.
void settleQualifiedName(Ast* name)
{
    for (Ast* c = name->child() ? name->child()->peer() : nullptr; c; c = c->peer())
        if (c->type() == Period)
            c->setSymbol("/", 1, Slash, 0);
}

// A query is updatable when it has FOR UPDATE OF, whatever the passes said.
void settleStatement(Ast* statement)
{
    int type = statement->type();
    if (type != StmtQuery && type != StmtUpdatableQuery)
        return;
    bool update = false;
    for (Ast* c = statement->child(); c; c = c->peer())
        update = update || c->type() == UpdateClause;
    statement->setType(update ? StmtUpdatableQuery : StmtQuery);
}

// What one walk finds: the nodes to reshape and the rebuilt text's length
// and nesting.
struct Survey {
    std::vector<Ast*> combinations, parentheses, readOnly, names;
    int length = 0;
    int depth = 0;
};

bool surveyNode(Ast* node, bool parenthesised, Survey& found)
{
    if (!knownNode(node) || !knownCombination(node, parenthesised))
        return false;
    found.depth = std::max(0, found.depth + nestingChange(node)); // as the lexer counts
    if (found.depth > sqlgram::LexContext::kMaxNesting)
        return false; // the parse gives the message
    if (node->hasSymbol()) {
        found.length += (node->space() && found.length > 0 ? 1 : 0) + int(node->symbol().size());
        if (node->type() == ReadOnlyClause)
            found.readOnly.push_back(node);
    } else if (node->type() == QualifiedName) {
        found.names.push_back(node);
    } else if (parenthesised && isAddedCombination(node)) {
        found.combinations.push_back(node);
    } else if (parenthesised && isAddedParentheses(node)) {
        found.parentheses.push_back(node);
    }
    return true;
}

bool survey(Ast* statements, bool parenthesised, Survey& found)
{
    if (!knownStatements(statements))
        return false;
    AstWalk walk(statements);
    while (Ast* node = walk.next())
        if (!surveyNode(node, parenthesised, found))
            return false;
    return true;
}

void reshape(Ast* statements, const Survey& found)
{
    for (Ast* node : found.combinations)
        settleCombination(node);
    for (Ast* node : found.parentheses)
        settleParentheses(node);
    for (Ast* node : found.readOnly)
        settleReadOnly(node);
    for (Ast* node : found.names)
        settleQualifiedName(node);
    for (int i = statements->numNodes() - 1; i >= 0; --i)
        if (statements->getChildType(i) == Separator)
            statements->deleteNode(i);
    for (Ast* c = statements->child(); c; c = c->peer())
        settleStatement(c);
}

} // namespace

int settle(Ast* statements, bool parenthesised)
{
    Survey found;
    try {
        if (!survey(statements, parenthesised, found))
            return -1;
    } catch (const std::bad_alloc&) {
        sqlgram::noteAllocationFailure();
        return 0;
    }
    reshape(statements, found);
    return found.length;
}

} // namespace sqlsettle
