// The tokens of a calculated column's formula and the reader that splits a
// formula text into them: numbers, column references, parentheses and the
// four operators, with the user's decimal symbol.
#pragma once

#include <string>

enum : int {
    kFormulaEnd = 1,
    kFormulaNumber = 2,
    kFormulaColumn = 3,
    kFormulaOpen = 4,
    kFormulaClose = 5,
    kFormulaPlus = 0x10006,
    kFormulaMinus = 0x10007,
    kFormulaTimes = 0x20008,
    kFormulaDivide = 0x20009,
};

// Parse errors of a formula, as its ErrorCode keeps them.
enum : int {
    kFormulaOk = 0,
    kFormulaUnopened = 1,
    kFormulaUnclosed = 2,
    kFormulaOperandExpected = 3,
    kFormulaOperatorExpected = 4,
    kFormulaBadNumber = 5,
    kFormulaColumnWithoutNumber = 6,
    kFormulaColumnOutOfRange = 7,
    kFormulaNotFinite = 8,
};

struct EssFormulaToken {
    int kind = kFormulaEnd;
    double number = 0; // a number's value
    int column = 0;    // a column reference's number from 1; -1 when it has none
    int offset = 0;    // where the token starts in the text
};

inline int FormulaPrecedence(int kind) { return (kind >> 16) & 0xF; }

class EssFormulaReader {
public:
    // decimalSymbol: its first character is the number's decimal point.
    EssFormulaReader(const std::string& text, char decimalSymbol, int maxColumn, bool strict);
    // The next token; false with the error number when it cannot be read.
    bool Next(EssFormulaToken& token, int& error);

private:
    bool ReadNumber(EssFormulaToken& token, int& error);
    bool ReadColumn(EssFormulaToken& token, int& error);

    const std::string& m_text;
    std::size_t m_at = 0;
    char m_decimal;
    int m_maxColumn;
    bool m_strict;
};
