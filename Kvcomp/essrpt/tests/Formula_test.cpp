// Calculated columns: formulas read, compiled to postfix programs, written
// back, evaluated over rows with missing values, and renumbered.
#include "EssbaseCalculation.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// The program as text: numbers with %g, columns as Cn, operators as themselves.
std::string ProgramText(const EssbaseCalculation& calculation)
{
    std::string text;
    for (const EssFormulaToken& token : calculation.GetProgram()) {
        // The blank goes in front of each token but the first, so the text carries no blank at its
        // end and can be compared whole with the expected programs.
        if (!text.empty())
            text += ' ';
        if (token.kind == kFormulaNumber) {
            char number[32];
            std::snprintf(number, sizeof number, "%g", token.number);
            text += number;
        } else if (token.kind == kFormulaColumn) {
            text += "C" + std::to_string(token.column);
        } else {
            // The last branch takes whatever is left, so a token of an unexpected kind would show
            // as "/" and make the comparison fail in most programs.
            text += token.kind == kFormulaPlus    ? "+"
                    : token.kind == kFormulaMinus ? "-"
                    : token.kind == kFormulaTimes ? "*"
                                                  : "/";
        }
    }
    return text;
}

// A row of data columns; a column not in the map has no value.
double Evaluate(const EssbaseCalculation& calculation, const std::map<int, double>& row)
{
    // The reader says by its return value whether the column has a value; on false the number is
    // left alone, and the evaluation decides what the gap means for the operator at hand.
    return calculation.Evaluate([&row](int column, double& value) {
        const auto found = row.find(column);
        if (found == row.end())
            return false;
        value = found->second;
        return true;
    });
}

// With success the position is the length of the formula, 11 for "C1 + C2 * 2". With an error it
// is where reading stopped: "C1 C2" stops at 3, where the second operand starts, "C1 +" at 4, its
// end, and "C1 + C2)" at 7, on the parenthesis itself.
TEST(EssFormula, FormulasCompileToPostfixOrStopWithTheirError)
{
    // A leading minus becomes a product with -1, kept next to its operand. The sign in "2.5E+2"
    // belongs to the number, the one in "1e5-3" is an operator. C4294967297 is 2 to the 32nd plus
    // 1: cut to 32 bits it would pass for column 1, so the range check must see the whole number.
    const struct {
        const char* formula;
        int error;
        const char* program;
        int position;
    } cases[] = {
        {"C1 + C2 * 2", kFormulaOk, "C1 C2 2 * +", 11},
        {"(C1 + C2) * 2", kFormulaOk, "C1 C2 + 2 *", 13},
        {"C1 - C2 - C3", kFormulaOk, "C1 C2 - C3 -", 12},
        {"-C1", kFormulaOk, "-1 C1 *", 3},
        {"C1 * -C2", kFormulaOk, "C1 -1 C2 * *", 8},
        {"C1 / -C2", kFormulaOk, "C1 -1 C2 * /", 8},
        {"1e5-3", kFormulaOk, "100000 3 -", 5},
        {"2.5E+2", kFormulaOk, "250", 6},
        {"Col3 / X1", kFormulaOk, "C3 C1 /", 9},
        {"", kFormulaOperandExpected, "", 0},
        {"C1 +", kFormulaOperandExpected, "C1", 4},
        {"C1 C2", kFormulaOperatorExpected, "C1", 3},
        {"(C1 + C2", kFormulaUnclosed, "C1 C2 +", 8},
        {"C1 + C2)", kFormulaUnopened, "C1 C2 +", 7},
        {"C9", kFormulaColumnOutOfRange, "", 0},
        {"C0", kFormulaColumnOutOfRange, "", 0},
        {"C99999999999", kFormulaColumnOutOfRange, "", 0},
        {"C4294967297", kFormulaColumnOutOfRange, "", 0},
        {"C", kFormulaColumnWithoutNumber, "", 0},
        {"C1 + .", kFormulaBadNumber, "C1", 5},
        {"1e400", kFormulaNotFinite, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EssbaseCalculation calculation;
        // The start value of -1 is in none of the cases, so a call that leaves the position unset
        // fails even where 0 is expected.
        int position = -1;
        EXPECT_EQ(calculation.SetFormula(c.formula, 3, position, nullptr, true), c.error == kFormulaOk);
        EXPECT_EQ(calculation.GetErrorCode(), c.error);
        EXPECT_EQ(position, c.position);
        if (c.error == kFormulaOk) {
            EXPECT_EQ(ProgramText(calculation), c.program);
        }
    }
}

// With C1 = 20 and C2 = 10, "C1 / -C2" runs as 20 / (-1 * 10) = -2. If the -1 were an ordinary
// factor read from left to right, it would be 20 / -1 * 10 = -200.
TEST(EssFormula, UnaryMinusNegatesOnlyItsOwnOperand)
{
    const struct {
        const char* formula;
        double value;
    } cases[] = {
        {"C1 / -C2", -2.0},     {"-C1 / C2", -2.0},     {"C1 - -C2", 30.0},
        {"2 * -C2 + 1", -19.0}, {"-(C1 + C2) * 2", -60.0}, {"-C1 * -C2", 200.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EssbaseCalculation calculation;
        int position = 0;
        ASSERT_TRUE(calculation.SetFormula(c.formula, 2, position, nullptr, true));
        EXPECT_DOUBLE_EQ(Evaluate(calculation, {{1, 20.0}, {2, 10.0}}), c.value);
    }
}

// In a sum or difference a missing operand counts as nothing while the other has a value: missing
// - 4 is -4. A product or quotient with a missing operand is missing. A real value divided by zero
// spoils the whole formula, so "C1 / (C2 - C2) + 5" is missing and not 5.
TEST(EssFormula, MissingValuesAndDivisionByZero)
{
    const struct {
        const char* formula;
        std::map<int, double> row;
        double value; // NaN: missing
    } cases[] = {
        {"C1 + C2", {{1, 4.0}}, 4.0},
        {"C2 - C1", {{1, 4.0}}, -4.0},
        {"C1 * C2", {{1, 4.0}}, NAN},
        {"C2 / C1", {{1, 4.0}}, NAN},
        {"C1 + C2", {}, NAN},
        {"C1 / 0", {{1, 4.0}}, NAN},
        {"C1 / (C2 - C2) + 5", {{1, 4.0}, {2, 1.0}}, NAN},
        // A missing value over 0 is missing, and the sum goes on.
        {"C2 / 0 + 5", {{1, 4.0}}, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EssbaseCalculation calculation;
        int position = 0;
        ASSERT_TRUE(calculation.SetFormula(c.formula, 2, position, nullptr, true));
        const double value = Evaluate(calculation, c.row);
        // NaN equals nothing, not even itself, so the missing cases need their own test instead of
        // a comparison.
        if (std::isnan(c.value))
            EXPECT_TRUE(EssIsMissing(value)) << value;
        else
            EXPECT_DOUBLE_EQ(value, c.value);
    }
}

TEST(EssFormula, MissingValueHasEveryBitSetAndErrorsEvaluateMissing)
{
    const double missing = EssMissingValue();
    std::uint64_t bits = 0;
    // The bits are compared as an integer because two NaNs never compare equal as doubles,
    // whatever bits they hold.
    std::memcpy(&bits, &missing, sizeof bits);
    EXPECT_EQ(bits, ~std::uint64_t{0});

    EssbaseCalculation calculation;
    int position = 0;
    // After an error the object still holds the text as typed, so it can be shown again for
    // correction, while its evaluation gives a missing value even for a row that has C1.
    EXPECT_FALSE(calculation.SetFormula("C1 +", 2, position, nullptr, true));
    EXPECT_TRUE(EssIsMissing(Evaluate(calculation, {{1, 1.0}})));
    EXPECT_STREQ(calculation.GetText(), "C1 +");
}

TEST(EssFormula, DecimalSymbolReadsAndWritesWhateverTheProgramLocale)
{
    // The name is copied into a string because the next setlocale call may overwrite the buffer
    // the pointer leads to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EssbaseCalculation calculation;
    int position = 0;
    ASSERT_TRUE(calculation.SetFormula("1,5 * C1", 1, position, ",", true));
    EXPECT_DOUBLE_EQ(Evaluate(calculation, {{1, 2.0}}), 3.0);
    // Prefix and decimal symbol are chosen anew at each writing: the formula read with a comma
    // comes back with a comma or a point, and a null prefix gives "C".
    EXPECT_STREQ(calculation.GetText(nullptr, ","), "1,5 * C1");
    EXPECT_STREQ(calculation.GetText("Col", nullptr), "1.5 * Col1");

    EssbaseCalculation point;
    ASSERT_TRUE(point.SetFormula("(C1+0.25)", 1, position, nullptr, true));
    EXPECT_STREQ(point.GetText(), "(C1 + 0.25)");
    EXPECT_DOUBLE_EQ(Evaluate(point, {{1, 2.0}}), 2.25);
    std::setlocale(LC_NUMERIC, before.c_str());
}

// With the last argument false a reference without a number is accepted. It is written back as a
// bare "C" and has no value, so the sum is 3 + missing = 3.
TEST(EssFormula, LooseReferencesWithoutNumberEvaluateMissing)
{
    EssbaseCalculation calculation;
    int position = 0;
    ASSERT_TRUE(calculation.SetFormula("C1 + X", 2, position, nullptr, false));
    EXPECT_STREQ(calculation.GetText(), "C1 + C");
    EXPECT_DOUBLE_EQ(Evaluate(calculation, {{1, 3.0}}), 3.0);
}

// The vector is indexed by the old column less one and holds the new column, also counted from 0,
// or -1 for a column that is gone. So {1, -1, 0} turns C1 into C2 and C3 into C1, and position 2
// into 0. The result is false here because one formula lost its column.
TEST(EssFormula, RenumberingMovesReferencesAndPosition)
{
    EssbaseCalculationList list;
    EssbaseCalculation kept, lost;
    int position = 0;
    ASSERT_TRUE(kept.SetFormula("C1 + C3", 3, position, nullptr, true));
    kept.SetPosition(2);
    ASSERT_TRUE(lost.SetFormula("C2 * 2", 3, position, nullptr, true));
    lost.SetPosition(1);
    list.Add(kept);
    list.Add(lost);

    // Old columns 1, 2, 3 become 2, gone, 1.
    EXPECT_FALSE(list.Renumber({1, -1, 0}, 2));
    EXPECT_STREQ(list[0].GetText(), "C2 + C1");
    EXPECT_EQ(ProgramText(list[0]), "C2 C1 +");
    EXPECT_EQ(list[0].GetPosition(), 0);
    EXPECT_EQ(list[0].GetMaxColumn(), 2);
    EXPECT_DOUBLE_EQ(Evaluate(list[0], {{1, 1.0}, {2, 10.0}}), 11.0);
    EXPECT_EQ(list[1].GetPosition(), -1);
    EXPECT_TRUE(EssIsMissing(Evaluate(list[1], {{1, 1.0}, {2, 10.0}})));

    // The copy must own its programs and texts: swapping its two columns may not reach the first
    // list. The call returns true although the calculation lost earlier is still in the copy.
    EssbaseCalculationList copy = list;
    EXPECT_TRUE(copy.Renumber({1, 0}, 2));
    EXPECT_STREQ(copy[0].GetText(), "C1 + C2");
    EXPECT_STREQ(list[0].GetText(), "C2 + C1");
}

} // namespace
