// Values of the SQL grammar: every grammar symbol's value is a chain of sibling
// syntax-tree nodes (usually one), so that a construct's node can take all the
// values of its right-hand side as children in text order.
#pragma once

#include "DulAbstractSyntaxTree.h"

#include <exception>
#include <initializer_list>

namespace kvsql {

// Trivial, so that the parser's stack of values takes no work to set up;
// AstSeq{} and AstSeq() are the empty chain.
struct AstSeq {
    DulAbstractSyntaxTree* head;
    DulAbstractSyntaxTree* tail;
};

// A chain of one node.
AstSeq Single(DulAbstractSyntaxTree* node);
// A token leaf with its text as written.
AstSeq Leaf(int code, const char* text, int length, int spaceBefore);
// The parts joined in order; empty parts are skipped.
AstSeq Join(std::initializer_list<AstSeq> parts);
// A new node of `code` whose children are all the parts in order.
AstSeq Make(int code, std::initializer_list<AstSeq> parts = {});
// A name node (qualified table name, member or column reference) whose parts
// are written together: LIB/T, not LIB / T. A special library after a slash
// keeps its blank, as "/*LIBL" would open a comment.
AstSeq MakeName(int code, std::initializer_list<AstSeq> parts);
// A node of `outerCode` whose only child is a node of `innerCode` over the parts.
AstSeq MakeNested(int outerCode, int innerCode, std::initializer_list<AstSeq> parts);
// A node of `code` over the parts followed by a new leaf with the space flag.
AstSeq MakeWithLeaf(int code, std::initializer_list<AstSeq> parts, int leafCode, const char* leafText);
// The single node of `value` with its code changed.
AstSeq Recode(AstSeq value, int code);
// Destroys every node of the chain.
void Drop(AstSeq value);

// The grammar's builders (Make and the others below that take parts) never
// throw: one that finds no memory notes the failure and hands back its parts
// joined. NoteBuildFailure notes the exception being handled, unless one is
// noted already; TakeBuildFailure hands over the noted one (null if none)
// and forgets it.
void NoteBuildFailure();
std::exception_ptr TakeBuildFailure();

// Whether a list of values in parentheses may follow `previousToken` (IN, or
// the entry of a value list).
bool TakesValueList(int previousToken);
// The chain the grammar makes of a value list's tokens for `text`, a match of
// the lexer's list rule: "(", two or more plain whole numbers separated by
// commas, ")", with blanks between; each number as a Literal over a Number
// over its token. The text is read up to its ")".
AstSeq NumberList(const char* text);

// One operand level of an expression: a single value is handed up unchanged;
// several become an expression node over them, wrapped in a node of `code`.
AstSeq TransExpDetails(int code, std::initializer_list<AstSeq> parts);
// Replaces the type keyword of MONEY, SMALLMONEY, BIT and TINYINT by its
// DECIMAL form, and builds the numeric type node.
AstSeq OrvelNumericType(AstSeq parts);
// BINARY becomes CHAR, VARBINARY becomes VARCHAR, and FOR BIT DATA is appended.
AstSeq OrvelBinaryType(AstSeq parts);
// CHARACTER VARYING and CHAR VARYING become VARCHAR.
AstSeq OrvelCharType(AstSeq parts);

} // namespace kvsql
