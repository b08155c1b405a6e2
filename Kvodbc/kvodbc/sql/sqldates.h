// Date translation of the driver's SQL: legacy date calls DATE(column,
// format [, CHAR]) become host expressions, comparisons with date literals
// use the column's own layout where that keeps the order, and date, time
// and timestamp literals of queries become DATE, TIME and TIMESTAMP calls.
#pragma once

class Ast;
class SqlPsr;

namespace sqldates {

// The date pass over one statement (or clause) tree.
void translateDates(const SqlPsr& front, Ast* statement);

// Normalises the literal text of a parameter buffer; returns its length.
int rewriteDateLiterals(SqlPsr& front, char* buffer, int length, int size);

} // namespace sqldates
