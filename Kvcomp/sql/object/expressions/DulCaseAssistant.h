// DulCaseAssistant: the base of the assistants that edit a CASE expression.
// It reads and replaces the THEN values and the ELSE value of the first CASE
// of the expression and validates them against the FROM clause of the query;
// its kinds read and replace their own WHEN parts.
#pragma once

#include "DulAssistant.h"

#include <SqlDataType.h>

#include <cstdint>

class DulPredicate;
class DulResultColumn;

class KVSQL_EXPORT DulCaseAssistant : public DulAssistant {
    DECLARE_DYNAMIC(DulCaseAssistant)

public:
    // The part of the CASE a validation error belongs to.
    enum CaseLocation : std::int32_t {
        ValueLocation = 0,
        WhenLocation = 1,
        ThenLocation = 2,
        ElseLocation = 3,
        NoLocation = 4,
        ExpressionLocation = 5
    };

    static constexpr const char kEmptyWhenThen[] = "WHEN NULL THEN NULL ELSE NULL END";

    // The number of WHEN/THEN pairs (0 when there is no CASE).
    int GetNumberOfWhenThen() const;
    // Pairs count from 0. Each reader answers 0 with an empty text when there
    // is no such part; each edit refuses a missing part or a text that does
    // not parse, with its error, and changes nothing.
    int GetThen(int n, CString& text) const;
    int GetElse(CString& text) const;
    int GetWhen(int n, CString& text) const;
    DulSqlError* SetThen(int n, const CString& value);
    DulSqlError* SetElse(const CString& value);
    virtual DulSqlError* SetWhen(int n, const CString& text) = 0;

protected:
    DulCaseAssistant() = default;
    DulCaseAssistant(const DulCaseAssistant& other) = default;

    // The WHEN condition or value of pair n; null when there is none.
    virtual DulAbstractSyntaxTree* GetWhen(int n) const = 0;
    virtual bool ValidateWhens(const DulFromClause* from, int& index) = 0;

    // The CASE of a select item (an AS name may follow) whose expression is
    // one term holding one CASE and nothing more; else null.
    static const DulAbstractSyntaxTree* OnlyCase(const DulAbstractSyntaxTree* tree);
    // The body of the first CASE of the expression: its WHEN and THEN parts.
    DulAbstractSyntaxTree* GetCase() const;
    // The n-th part of the body of the grammar code given; null when none.
    DulAbstractSyntaxTree* GetCasePart(int code, int n) const;
    DulAbstractSyntaxTree* GetThen(int n) const;
    DulAbstractSyntaxTree* GetElse() const;
    // Puts `keyword value` (the value alone for an empty keyword) parsed from
    // the entry in the place of the part; a missing part is refused.
    DulSqlError* ReplacePart(DulAbstractSyntaxTree* part, const char* keyword, const CString& value, int entry);

    // One WHEN comparison checked as a predicate of the query.
    bool ValidatePredicateWhen(DulPredicate& predicate, const DulFromClause* from);
    // Every THEN value and the ELSE value checked and written again, then
    // their common type; `index` is the pair that failed (the number of pairs
    // for the ELSE value).
    bool ValidateResult(const DulFromClause* from, int& index);
    static SqlDataType GetCaseResult(DulResultColumn& column);

private:
    bool ValidateValue(DulAbstractSyntaxTree* part, const char* keyword, int entry, const DulFromClause* from,
                       SqlDataType& type);
};
