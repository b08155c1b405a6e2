/*
 * Compiles a typed formula to a postfix program and runs that program on one row at a time.
 * SetFormula has Parse feed each token from the reader to Act, which sends operands straight to
 * m_program and holds operators on a stack until precedence, a ")" or the end releases them.
 * m_tokens keeps the same formula in typed order, and GetText writes from it. Evaluate and GetText
 * depend on m_errorCode, since a failed parse leaves both lists incomplete. Renumber changes the
 * column numbers in both lists, which hold separate copies.
 */
#include "EssbaseCalculation.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>

namespace {

// What Act expects next: the start of an operand, or else an operator, a ")" or the end.
// kStateStop ends Parse's loop.
constexpr int kStateOperand = 0;
constexpr int kStateOperator = 1;
constexpr int kStateStop = 2;

EssFormulaToken Operator(int kind)
{
    EssFormulaToken token;
    token.kind = kind;
    return token;
}

EssFormulaToken Number(double value)
{
    EssFormulaToken token;
    token.kind = kFormulaNumber;
    token.number = value;
    return token;
}

bool IsBinaryOperator(int kind)
{
    return kind == kFormulaPlus || kind == kFormulaMinus || kind == kFormulaTimes || kind == kFormulaDivide;
}

// Called with a binary operator only, so the default case is the division. A missing operand makes
// a product or quotient missing, but missing - 3 gives -3; a sum or difference is missing only
// when both sides are.
double Apply(int kind, double left, double right)
{
    const bool leftMissing = EssIsMissing(left);
    const bool rightMissing = EssIsMissing(right);
    if (leftMissing && rightMissing)
        return EssMissingValue();
    if ((leftMissing || rightMissing) && (kind == kFormulaTimes || kind == kFormulaDivide))
        return EssMissingValue();
    // A missing operand of a sum or difference counts as 0.
    left = leftMissing ? 0 : left;
    right = rightMissing ? 0 : right;
    switch (kind) {
    case kFormulaPlus: return left + right;
    case kFormulaMinus: return left - right;
    case kFormulaTimes: return left * right;
    default: return left / right;
    }
}

// The C locale's "%.15g" with the symbol's first character for the point.
std::string NumberText(double value, const char* symbol)
{
    // 15 significant digits with sign, point and exponent stay well below 40 characters, so the
    // conversion can't run out of room.
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
    std::string written(text, end);
    const std::size_t point = written.find('.');
    if (point != std::string::npos && symbol[0] != '\0')
        written[point] = symbol[0];
    return written;
}

const char* OperatorText(int kind)
{
    switch (kind) {
    case kFormulaOpen: return "(";
    case kFormulaClose: return ")";
    case kFormulaPlus: return " + ";
    case kFormulaMinus: return " - ";
    case kFormulaTimes: return " * ";
    case kFormulaDivide: return " / ";
    default: return "";
    }
}

// Columns count from 1, the places in newPositions from 0. With {1, -1, 0}, column 1 becomes 2,
// column 2 is gone (-1) and column 3 becomes 1; a column past the vector is gone too.
int NewColumn(const std::vector<int>& newPositions, int column)
{
    if (column < 1 || static_cast<std::size_t>(column) > newPositions.size())
        return -1;
    const int position = newPositions[static_cast<std::size_t>(column - 1)];
    return position < 0 ? -1 : position + 1;
}

} // namespace

// This bit pattern is a NaN, so == never matches it, not even against itself; test with
// EssIsMissing.
double EssMissingValue() { return std::bit_cast<double>(~std::uint64_t{0}); }

bool EssbaseCalculation::SetFormula(const char* text, int maxColumn, int& errorPosition, const char* decimalSymbol,
                                    bool strict)
{
    m_formulaText = text != nullptr ? text : "";
    m_program.clear();
    m_tokens.clear();
    m_strict = strict;
    m_errorCode = kFormulaOk;
    m_maxColumn = maxColumn;
    const char symbol = decimalSymbol != nullptr && decimalSymbol[0] != '\0' ? decimalSymbol[0] : '.';
    m_errorCode = Parse(symbol, errorPosition);
    return m_errorCode == kFormulaOk;
}

// Each token is recorded before Act judges it, so m_tokens also holds the refused token or the end
// token, and errorPosition follows the last token read.
int EssbaseCalculation::Parse(char decimalSymbol, int& errorPosition)
{
    const std::string text(m_formulaText);
    EssFormulaReader reader(text, decimalSymbol, m_maxColumn, m_strict);
    std::vector<EssFormulaToken> operators;
    int state = kStateOperand;
    int error = kFormulaOk;
    while (state != kStateStop && error == kFormulaOk) {
        EssFormulaToken token;
        const bool read = reader.Next(token, error);
        errorPosition = token.offset;
        m_tokens.push_back(token);
        if (read)
            error = Act(token, state, operators);
    }
    return error;
}

// Accepts one token and moves the state. "C1 - C2 * 2" becomes C1 C2 2 * -, because the "*" goes
// on top of the waiting "-" and is released first.
int EssbaseCalculation::Act(const EssFormulaToken& token, int& state, std::vector<EssFormulaToken>& operators)
{
    const bool operand = state == kStateOperand;
    if (token.kind == kFormulaEnd) {
        state = kStateStop;
        return operand ? kFormulaOperandExpected : FlushOperators(operators);
    }
    if (token.kind == kFormulaNumber || token.kind == kFormulaColumn || token.kind == kFormulaOpen) {
        if (!operand)
            return kFormulaOperatorExpected;
        if (token.kind == kFormulaOpen)
            operators.push_back(token);
        else
            m_program.push_back(token);
        state = token.kind == kFormulaOpen ? kStateOperand : kStateOperator;
        return kFormulaOk;
    }
    if (token.kind == kFormulaClose)
        return operand ? kFormulaOperandExpected : CloseParenthesis(operators);
    // "C1 / -C2" compiles to C1 -1 C2 * /, so 6 and 3 give 6 / -3 = -2; popping the "/" first
    // would give 6 / -1 * 3 = -18. The state still expects an operand, so a second minus may
    // follow.
    if (operand && token.kind == kFormulaMinus) {
        // A unary minus multiplies its own operand by -1: pushed without popping,
        // so that a waiting "/" still divides by the negated operand.
        m_program.push_back(Number(-1));
        operators.push_back(Operator(kFormulaTimes));
        return kFormulaOk;
    }
    if (operand)
        return kFormulaOperandExpected;
    PushOperator(token, operators);
    state = kStateOperand;
    return kFormulaOk;
}

// Moves the operators inside the parentheses to the program and drops the "(" itself. The state
// stays at operator, as the closed group is a complete operand.
int EssbaseCalculation::CloseParenthesis(std::vector<EssFormulaToken>& operators)
{
    while (!operators.empty()) {
        const EssFormulaToken top = operators.back();
        operators.pop_back();
        if (top.kind == kFormulaOpen)
            return kFormulaOk;
        m_program.push_back(top);
    }
    return kFormulaUnopened;
}

// In "8 - 3 - 2" the second minus releases the first, giving 8 3 - 2 - = 3 instead of 8 - (3 - 2)
// = 7.
void EssbaseCalculation::PushOperator(const EssFormulaToken& token, std::vector<EssFormulaToken>& operators)
{
    // Equal precedence associates to the left; a "(" (precedence 0) stops the popping.
    while (!operators.empty() && operators.back().kind != kFormulaOpen &&
           FormulaPrecedence(operators.back().kind) >= FormulaPrecedence(token.kind)) {
        m_program.push_back(operators.back());
        operators.pop_back();
    }
    operators.push_back(Operator(token.kind));
}

// A "(" still on the stack at the end never met its ")".
int EssbaseCalculation::FlushOperators(std::vector<EssFormulaToken>& operators)
{
    for (; !operators.empty(); operators.pop_back()) {
        if (operators.back().kind == kFormulaOpen)
            return kFormulaUnclosed;
        m_program.push_back(operators.back());
    }
    return kFormulaOk;
}

// Spacing and number form come from the tokens, not from the typed text: "C1*(C2+1.50)" is written
// "C1 * (C2 + 1.5)".
CString EssbaseCalculation::GetText(const char* prefix, const char* decimalSymbol) const
{
    if (m_errorCode != kFormulaOk)
        return m_formulaText;
    const char* symbol = decimalSymbol != nullptr ? decimalSymbol : static_cast<const char*>(m_decimalSymbol);
    const std::string columnPrefix = prefix != nullptr ? prefix : static_cast<const char*>(m_columnPrefix);
    std::string text;
    for (const EssFormulaToken& token : m_tokens) {
        // A column that Renumber marked as gone is written as the bare prefix, without a number.
        if (token.kind == kFormulaNumber)
            text += NumberText(token.number, symbol);
        else if (token.kind == kFormulaColumn)
            text += token.column >= 1 ? columnPrefix + std::to_string(token.column) : columnPrefix;
        else
            text += OperatorText(token.kind);
    }
    CString written(text.c_str());
    // A formula that starts with a minus begins with the blank of " - ".
    written.TrimLeft();
    written.TrimRight();
    return written;
}

// Runs the program on a value stack: operands are pushed, and an operator replaces the top two
// values by its result. A sound program leaves exactly one value.
double EssbaseCalculation::Evaluate(const RowAccessor& row) const
{
    if (m_errorCode != kFormulaOk)
        return EssMissingValue();
    std::vector<double> values;
    values.reserve(m_program.size());
    for (const EssFormulaToken& token : m_program) {
        if (token.kind == kFormulaNumber) {
            values.push_back(token.number);
        } else if (token.kind == kFormulaColumn) {
            double value = EssMissingValue();
            // Missing is set again when the accessor answers false, since it may have written to
            // value before that.
            if (token.column < 1 || !row(token.column, value))
                value = EssMissingValue();
            values.push_back(value);
        } else if (IsBinaryOperator(token.kind) && values.size() >= 2) {
            const double right = values.back();
            values.pop_back();
            // Dividing a value by 0 ends the evaluation; a missing operand does not.
            const bool divideByZero = token.kind == kFormulaDivide && right == 0 && !EssIsMissing(values.back());
            if (divideByZero)
                return EssMissingValue();
            values.back() = Apply(token.kind, values.back(), right);
        } else {
            return EssMissingValue();
        }
    }
    return values.size() == 1 ? values.front() : EssMissingValue();
}

// Gone columns become -1 and are skipped by later calls, so they make the result false only once.
// m_formulaText keeps the numbers as typed.
bool EssbaseCalculation::Renumber(const std::vector<int>& newPositions, int newColumnCount)
{
    bool fits = true;
    for (std::vector<EssFormulaToken>* tokens : {&m_program, &m_tokens}) {
        for (EssFormulaToken& token : *tokens) {
            if (token.kind != kFormulaColumn || token.column < 1)
                continue;
            token.column = NewColumn(newPositions, token.column);
            fits = fits && token.column != -1;
        }
    }
    if (m_position != -1) {
        // m_position counts from 0 and NewColumn from 1, hence the shift each way.
        const int moved = NewColumn(newPositions, m_position + 1);
        m_position = moved < 0 ? -1 : moved - 1;
    }
    m_maxColumn = newColumnCount;
    return fits;
}

bool EssbaseCalculationList::Renumber(const std::vector<int>& newPositions, int newColumnCount)
{
    bool fits = true;
    for (EssbaseCalculation& calculation : m_items)
        fits = calculation.Renumber(newPositions, newColumnCount) && fits;
    return fits;
}
