// A calculated column of a report: its name, the formula the user typed over
// the row's data columns (C1 + C2 * 1.5), that formula compiled to a postfix
// program, and where the column stands in the result table.
#pragma once

#include "EssFormulaTokens.h"

#include <mfc/CString.h>

#include <functional>
#include <vector>

// The missing value: all 64 bits set; any NaN counts as missing.
double EssMissingValue();
inline bool EssIsMissing(double value) { return value != value; }

class EssbaseCalculation {
public:
    // Answers data column n (from 1) of one row; false when the row has no value there.
    using RowAccessor = std::function<bool(int column, double& value)>;

    // Parses the text; decimalSymbol null reads ".". errorPosition: the offset of the last token read.
    bool SetFormula(const char* text, int maxColumn, int& errorPosition, const char* decimalSymbol, bool strict);
    // The formula written back from its tokens; the text as given while it has an error.
    CString GetText(const char* prefix = nullptr, const char* decimalSymbol = nullptr) const;
    double Evaluate(const RowAccessor& row) const;
    // newPositions[i]: the new 0-based place of old data column i + 1, or -1 when gone;
    // false when a referenced column is gone.
    bool Renumber(const std::vector<int>& newPositions, int newColumnCount);

    int GetErrorCode() const { return m_errorCode; }
    int GetMaxColumn() const { return m_maxColumn; }
    const CString& GetFormulaText() const { return m_formulaText; }
    const std::vector<EssFormulaToken>& GetTokens() const { return m_tokens; }
    const std::vector<EssFormulaToken>& GetProgram() const { return m_program; }
    const CString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name; }
    int GetPosition() const { return m_position; }
    void SetPosition(int position) { m_position = position; }
    int GetHandle() const { return m_handle; }
    void SetHandle(int handle) { m_handle = handle; }

private:
    int Parse(char decimalSymbol, int& errorPosition);
    int Act(const EssFormulaToken& token, int& state, std::vector<EssFormulaToken>& operators);
    int CloseParenthesis(std::vector<EssFormulaToken>& operators);
    void PushOperator(const EssFormulaToken& token, std::vector<EssFormulaToken>& operators);
    int FlushOperators(std::vector<EssFormulaToken>& operators);

    int m_errorCode = 0;
    bool m_strict = true;
    CString m_formulaText;
    int m_maxColumn = 0;
    std::vector<EssFormulaToken> m_tokens;
    std::vector<EssFormulaToken> m_program;
    CString m_decimalSymbol = ".";
    CString m_columnPrefix = "C";
    CString m_name;
    int m_position = -1;
    int m_handle = -1;
};

// The calculated columns of a report or result, in order.
class EssbaseCalculationList {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    EssbaseCalculation& operator[](int index) { return m_items[static_cast<std::size_t>(index)]; }
    const EssbaseCalculation& operator[](int index) const { return m_items[static_cast<std::size_t>(index)]; }
    void Add(const EssbaseCalculation& calculation) { m_items.push_back(calculation); }
    void InsertAt(int index, const EssbaseCalculation& calculation)
    {
        m_items.insert(m_items.begin() + index, calculation);
    }
    void RemoveAt(int index) { m_items.erase(m_items.begin() + index); }
    // Every element is renumbered; true only when all of them fit.
    bool Renumber(const std::vector<int>& newPositions, int newColumnCount);

private:
    std::vector<EssbaseCalculation> m_items;
};
