// The tree the rewriting parse would build from a statement list's rebuilt
// text, made in place from the translated tree where every shape in it is
// one whose re-parse is known: plain queries and changes of data then need
// no second parse.
#pragma once

class Ast;

namespace sqlsettle {

// When every statement of the list is of the shapes settled here and its
// rebuilt text nests no deeper than the lexer allows, reshapes the list as
// the rewriting parse of that text would and returns the text's length;
// otherwise returns -1 and changes nothing. A node that cannot be allocated
// is noted as a failure of the parse.
int settle(Ast* statements, bool parenthesised);

} // namespace sqlsettle
