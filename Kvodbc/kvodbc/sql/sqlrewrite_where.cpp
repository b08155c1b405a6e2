// Row conditions into a WHERE clause: the existing condition stays whole
// (an OR-combination is parenthesised first) and the conditions follow it
// after AND; the new clause is parsed, never pasted into the text.
#include "ast.h"
#include "sqlchain.h"
#include "sqlnodes.h"
#include "sqlrewrite_internal.h"

#include <algorithm>

namespace sqlrewrite {

namespace {

Ast* whereOf(Ast* scope)
{
    for (Ast* c = scope->child(); c; c = c->peer())
        if (c->type() == sqlnode::WhereClause)
            return c;
    return nullptr;
}

std::vector<Ast*> allReferences(Ast* node)
{
    std::vector<Ast*> found;
    AstWalk walk(node);
    while (Ast* n = walk.next())
        if (n->type() == sqlnode::ColumnReference)
            found.push_back(n);
    return found;
}

// a = 1 OR b = 2 AND (c) would bind the condition to b alone.
void parenthesiseCombination(Ast* where)
{
    Ast* condition = where->getNode(1);
    Ast* combination = condition && condition->type() == sqlnode::SearchCondition ? condition->getNode(0) : nullptr;
    if (!combination || combination->type() != sqlnode::Combination ||
        combination->getChildType(0) == sqlnode::OpenParen)
        return;
    combination->insertNode(sqlgram::newNode(sqlnode::OpenParen, "(", 1, 1), 0);
    combination->appendNode(sqlgram::newNode(sqlnode::CloseParen, ")", 1, 1));
}

} // namespace

bool addConditions(SqlPsr& front, Ast* scope, Ast* after, const std::string& conditions, std::vector<Ast*>& repoint)
{
    Ast* where = whereOf(scope);
    std::string text = "WHERE (" + conditions + ")";
    std::vector<Ast*> oldReferences;
    if (where) {
        parenthesiseCombination(where);
        where->getStr(text);
        text += " AND (" + conditions + ")";
        oldReferences = allReferences(where);
    }
    Ast* clause = nullptr;
    if (front.parseClause(sqlnode::StartWhereClause, text.data(), int(text.size()), &clause) != 0 || !clause) {
        delete clause;
        return false;
    }
    escapeNames(clause);
    std::vector<Ast*> newReferences = allReferences(clause);
    for (Ast*& reference : repoint) {
        auto it = std::find(oldReferences.begin(), oldReferences.end(), reference);
        if (it != oldReferences.end() && size_t(it - oldReferences.begin()) < newReferences.size())
            reference = newReferences[size_t(it - oldReferences.begin())];
    }
    if (where) {
        int at = childIndex(scope, where);
        scope->deleteNode(at);
        scope->insertNode(clause, at);
    } else {
        scope->insertNode(clause, childIndex(scope, after) + 1);
    }
    return true;
}

} // namespace sqlrewrite
