// Values of the stored-SQL grammar: every symbol's value is a chain of peer
// nodes (usually one), so that a construct's node can take all the values of
// its right-hand side as children in text order. The builders below are the
// grammar's actions.
#pragma once

#include "Ast.h"

#include <initializer_list>

namespace rxpsr {

struct Seq {
    Ast* head = nullptr;
    Ast* tail = nullptr;
};

Seq Leaf(int code, const char* text, int length, int space);
// The parts joined in order; empty parts are skipped.
Seq Join(std::initializer_list<Seq> parts);
// A node of `code` over all the parts in order.
Seq Make(int code, std::initializer_list<Seq> parts);
Seq Recode(Seq value, int code);
// The leaf with its text and code replaced (DROP SYNONYM reads DROP ALIAS).
Seq Rename(Seq value, const char* text, int code);
// The leaf written without a blank before it.
Seq NoSpace(Seq value);
void Drop(Seq value);

// `*` and a keyword joined into one leaf such as *LIBL.
Seq Special(Seq star, Seq keyword, const char* text, int code);
// A qualified name over 1, 3 or 5 parts; empty (parts freed) when its last
// part is a special library value.
Seq QualifiedName(std::initializer_list<Seq> parts);
// A column name over 1 to 4 dotted parts.
Seq ColumnName(std::initializer_list<Seq> parts);
// Unary minus: its leaf recoded, written against its operand.
Seq Negate(Seq minus, Seq operand);
// COUNT(*) read with the "*)" token: the closing parenthesis gets a leaf.
Seq CountStar(Seq count, Seq open, Seq star);
// The query statement over its clauses; empty (parts freed) when a clause
// is given twice.
Seq QueryStatement(Seq query, Seq orderBy, Seq clauses);
// Recodes an UPDATE or DELETE that ends in WHERE CURRENT OF.
void Positioned(Seq statement, int code);

} // namespace rxpsr
