// The host's result types of its aggregate and scalar functions.
#pragma once

#include "dialect_tokens.h"
#include "values.h"

#include <optional>
#include <string>
#include <vector>

namespace kvhost {

struct FunctionArgument {
    std::optional<Column> type;  // nullopt when unknown
    std::vector<Token> tokens;
};

// The type of NAME(arguments), nullopt for a function the host stand-in
// does not type.
std::optional<Column> functionType(const std::string& name, const std::vector<FunctionArgument>& arguments);

// Host columns for the type rules.
Column hostColumn(uint16_t type, bool nullable, uint16_t length = 0, uint8_t scale = 0);
Column decimalColumn(int precision, int scale, bool nullable);
Column withNullability(Column c, bool nullable);
bool isWhole(const Column& c);
bool isNumeric(const Column& c);
bool isText(const Column& c);
// The result of a op b (+, -, *, /) for two numbers, by the host's rules.
Column arithmeticType(char op, const Column& a, const Column& b);
Column concatenatedType(const Column& a, const Column& b);
// The common type of COALESCE's or MAX's arguments; nullable when any of
// them is (nullableIfAny) or when all are.
Column commonType(const std::vector<Column>& columns, bool nullableIfAny);

} // namespace kvhost
