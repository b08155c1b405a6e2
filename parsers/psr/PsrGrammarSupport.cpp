// The stored-SQL grammar's builders.
#include "PsrGrammarSupport.h"

#include "PsrNodeCodes.h"

#include <cstring>
#include <new>

namespace rxpsr {

// Turns the values of grammar rules into tree nodes, passing ownership along with each Seq: a
// builder takes over its arguments and returns the chain that now holds them. Join links chains by
// their tails, Make puts the result under a new node, and the remaining builders adjust codes,
// texts and blanks before or after that step. A rejected construct is freed and comes back as an
// empty Seq, so callers have to test the head.
Seq Leaf(int code, const char* text, int length, int space)
{
    Ast* node = new Ast(code, text, length, space);
    return {node, node};
}

Seq Join(std::initializer_list<Seq> parts)
{
    Seq out;
    for (const Seq& part : parts) {
        if (!part.head)
            continue;
        if (out.tail)
            out.tail->setPeer(part.head);
        else
            out.head = part.head;
        // A part may be a chain of several nodes, so its tail, not its head, is where the next
        // part is hooked on.
        out.tail = part.tail;
    }
    return out;
}

Seq Make(int code, std::initializer_list<Seq> parts)
{
    Seq children = Join(parts);
    // The non-throwing form leaves a chance to free the children, which no node owns yet, before
    // bad_alloc is raised.
    Ast* node = new (std::nothrow) Ast(code, static_cast<Ast*>(nullptr), 0);
    if (!node) {
        Drop(children);
        throw std::bad_alloc();
    }
    node->setChild(children.head);
    return {node, node};
}

Seq Recode(Seq value, int code)
{
    value.head->setType(code);
    return value;
}

Seq Rename(Seq value, const char* text, int code)
{
    value.head->setSymbol(text, static_cast<int>(std::strlen(text)), code, 1);
    return value;
}

Seq NoSpace(Seq value)
{
    value.head->setSpace(0);
    return value;
}

void Drop(Seq value)
{
    delete value.head;
}

Seq Special(Seq star, Seq keyword, const char* text, int code)
{
    // The star leaf becomes the joined leaf and keeps its own blank flag; the keyword leaf is no
    // longer needed.
    star.head->setSymbol(text, static_cast<int>(std::strlen(text)), code, star.head->hasSpace());
    Drop(keyword);
    return star;
}

static bool IsSpecialLibrary(int code)
{
    return code == SpecialCurlib || code == SpecialLibl || code == SpecialDul;
}

Seq QualifiedName(std::initializer_list<Seq> parts)
{
    // The test covers only names of more than one part, so a special value standing alone is still
    // accepted.
    if (parts.size() > 1 && IsSpecialLibrary((parts.end() - 1)->head->getType())) {
        for (const Seq& part : parts)
            Drop(part);
        return Seq();
    }
    Seq name = Make(QualifiedNameNode, parts);
    int previous = 0;
    int i = 0;
    for (Ast* part = name.head->getChild(); part; part = part->getPeer(), ++i) {
        // Read before the part is recoded, since both the blank rule and `previous` need the
        // original code.
        const int code = part->getType();
        if (i == 0) {
            previous = code;
            continue;
        }
        if (code != PeriodLeaf && code != SlashLeaf)
            part->setType(NamePart);
        // "/*" would open a comment: a special value after a slash keeps its blank.
        part->setSpace(previous == SlashLeaf && IsSpecialLibrary(code));
        previous = code;
    }
    return name;
}

Seq ColumnName(std::initializer_list<Seq> parts)
{
    Seq name = Make(ColumnNameNode, parts);
    int i = 0;
    for (Ast* part = name.head->getChild(); part; part = part->getPeer(), ++i) {
        if (part->getType() != PeriodLeaf)
            part->setType(ColumnPart);
        // Only the first part may keep a blank before it, so the dotted name is written as one
        // piece.
        if (i > 0)
            part->setSpace(0);
    }
    return name;
}

Seq Negate(Seq minus, Seq operand)
{
    minus.head->setType(UnaryMinus);
    Ast* first = operand.head;
    // The blank flag that counts in rebuilt text is that of the operand's first leaf, which may
    // lie several levels down.
    while (first && !first->isLeafNode())
        first = first->getChild();
    if (first)
        first->setSpace(0);
    return Make(Negation, {minus, operand});
}

Seq CountStar(Seq count, Seq open, Seq star)
{
    Seq call = Make(FunctionCall, {count, open, star});
    // Position 3 follows the three nodes Make has just placed, giving count, open, star, close.
    call.head->insertNode(new Ast(CloseParen, ")", 1, 1), 3);
    return call;
}

Seq QueryStatement(Seq query, Seq orderBy, Seq clauses)
{
    int seen[4] = {};
    int count = orderBy.head ? 1 : 0;
    int lastCode = 0;
    for (Ast* clause = clauses.head; clause; clause = clause->getPeer(), ++count) {
        lastCode = clause->getType();
        // OPTIMIZE FOR and WITH have slots of their own; other clauses share slot 0, so FOR FETCH
        // ONLY together with FOR UPDATE OF also counts as a repeat.
        const int slot = lastCode == OptimizeFor ? 1 : lastCode == WithIsolation ? 2 : 0;
        if (++seen[slot] > 1) {
            Drop(query);
            Drop(orderBy);
            Drop(clauses);
            return Seq();
        }
    }
    // FOR UPDATE OF has to come last, among at most three clauses with ORDER BY included. ORDER
    // BY, OPTIMIZE FOR, WITH and FOR UPDATE OF make four, so that statement is coded Query.
    const bool forUpdate = lastCode == ForUpdateOf && count <= 3;
    return Make(forUpdate ? QueryForUpdate : Query, {query, orderBy, clauses});
}

void Positioned(Seq statement, int code)
{
    // Looks through the whole statement subtree, and leaves the code alone when no such clause is
    // found.
    if (statement.head->findRef(WhereCurrentOf, 0))
        statement.head->setType(code);
}

} // namespace rxpsr
