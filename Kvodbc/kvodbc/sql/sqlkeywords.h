// The keyword table of the driver's SQL: 355 words with their token numbers,
// searched without regard to case.
#pragma once

namespace sqlgram {

// The keyword's token number, or 0 when the text is no keyword.
int keywordToken(const char* text, int length);
// The leaf type of a keyword token: its number, or the node type of the few
// keywords the tree marks specially (AND, OR, NOT, NULL, ...).
int keywordLeafType(int token);
// The grammar's number for a keyword token (two numbers are the parser
// generator's own and are moved).
int grammarToken(int token);

} // namespace sqlgram
