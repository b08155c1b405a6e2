// The tree the rewriting parse would build from a statement list's rebuilt
// text, made in place from the translated tree where every shape in it is
// one whose re-parse is known: plain queries and changes of data then need
// no second parse.
#pragma once

class Ast;

namespace sqlsettle {

// True when every statement of the list is of the shapes settled here and
// its rebuilt text nests no deeper than the lexer allows. Changes nothing.
bool settles(Ast* statements, bool parenthesised);

// Reshapes the list as the rewriting parse of its text would, and returns
// that text's length. A node that cannot be allocated is noted as a failure
// of the parse (the tree stays whole).
int settle(Ast* statements, bool parenthesised);

} // namespace sqlsettle
