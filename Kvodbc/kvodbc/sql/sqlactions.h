// Builders the grammar's actions call: the node shapes of names, queries,
// conditions, expressions and statements, and the rewrites done while a rule
// is reduced. A builder that returns false has freed what it was given.
#pragma once

#include "sqlchain.h"

namespace sqlgram {

class LexContext;

// Names.
Chain specialValue(Chain star, Chain word, int type, const char* text);
bool qualifiedName(LexContext& run, Chain elements, Chain& out);
bool columnReference(Chain elements, Chain& out);
bool selectAll(Chain qualifier, Chain period, Chain star, Chain& out);
Chain procedureName(Chain name);
Chain labelColumn(Chain name);

// Queries and conditions.
Chain queryStatement(Chain parts);
bool checkedQuery(Chain parts, Chain& out);
Chain combination(LexContext& run, Chain operands);
// Flat AND (level 1) and OR (level 2) chains.
Chain extendCondition(LexContext& run, Chain left, Chain op, Chain right, int level);
Chain closeCondition(LexContext& run, Chain condition);

// Expressions and literals.
Chain topExpression(Chain expression);
Chain expressionLevel(LexContext& run, Chain operands);
// Flat "**" (level 1), "*" "/" CONCAT (2) and "+" "-" (3) chains.
Chain extendLevel(LexContext& run, Chain left, Chain op, Chain right, int level);
Chain closeLevel(LexContext& run, Chain expression);
Chain negated(Chain sign, Chain primary);
Chain term(Chain primary);
Chain dateTimeEscape(Chain keyword, Chain text, int type);
Chain signedNumber(Chain sign, Chain number);
Chain countStar(Chain name, Chain open, Chain star);

// Function calls (sqlfunctions.cpp).
bool bareCall(LexContext& run, Chain call, Chain& out);
bool escapeCall(LexContext& run, Chain call, Chain& out);

// Data types named for other systems.
void numericTypeAlias(Chain type);
void binaryTypeForHost(Chain type);
void varyingTypeForHost(Chain type);

// Statements.
Chain literalArgument(LexContext& run, Chain argument);
Chain isolationStatement(Chain statement);
Chain connectReset(Chain statement);
Chain runPriority(LexContext& run, Chain statement);
Chain setVariable(LexContext& run, Chain statement);
Chain selectVariable(Chain statement);
Chain collectionWord(Chain word);
Chain hostLibraryCommand(LexContext& run, Chain statement, const char* command);
Chain dropWord(Chain word, const char* text, int type);

// Text helpers shared with the translation passes.
Ast* identifierLeaf(const char* text, int space);
// Removes the single quotes of a literal text and undoubles embedded ones.
std::string unquoted(const std::string& text);
// A literal text in single quotes with embedded quotes doubled.
std::string quoted(const std::string& text);

} // namespace sqlgram
