// DulSubstitution: the assistant of a value-substitution CASE expression,
// CASE value WHEN first THEN result ... ELSE other result END, which puts
// other values in the place of the values of one column or expression.
#pragma once

#include "DulCaseAssistant.h"

class CWnd;
class DulSelectStatement;
class KvlDialogAttributes;

class KVSQL_EXPORT DulSubstitution : public DulCaseAssistant {
    DECLARE_DYNAMIC(DulSubstitution)

public:
    static constexpr const char kEmptySubstitution[] = "CASE NULL WHEN NULL THEN NULL ELSE NULL END";

    // No tree, or an empty text, gives the empty template; a text that does
    // not parse leaves no expression and the text as the error's SQL text.
    explicit DulSubstitution(const DulAbstractSyntaxTree* tree);
    explicit DulSubstitution(const CString& text);
    DulSubstitution(const DulSubstitution& other) = default;

    // A select item that is one CASE of a value and nothing more.
    static bool IsEditable(const CString& text);
    static bool IsEditable(const DulAbstractSyntaxTree* tree);

    // The value whose values are replaced; 0 and an empty text without one.
    int GetValue(CString& text) const;
    DulSqlError* SetValue(const CString& text);
    using DulCaseAssistant::GetWhen;
    // Puts "WHEN value" in the place of WHEN part n.
    DulSqlError* SetWhen(int n, const CString& text) override;

    // True while the text is the empty template.
    bool IsEmpty() const;
    // True when the value is missing or NULL.
    bool IsValueEmpty() const;
    // True when the CASE holds only the template's WHEN NULL THEN NULL ELSE NULL.
    bool IsWhenThenEmpty() const;

    // The value, each WHEN value compared with it, then the results;
    // `location` names the failing part and `position` its pair.
    using DulSqlObject::Validate;
    DulSqlError* Validate(const DulFromClause* from, int& position, CaseLocation& location);
    DulSqlError* ValidateValue(const DulFromClause* from);

    // Edits the assistant in the Value Substitution Assistant's wizard: the
    // value page, the values page, and the Names page when the attributes
    // ask for one; handle is the values page's apply context.
    int Edit(KvlDialogAttributes& attributes, DulSelectStatement& statement, CWnd* parent, unsigned long handle);

protected:
    DulAbstractSyntaxTree* GetValue() const;
    DulAbstractSyntaxTree* GetWhen(int n) const override;
    bool ValidateWhens(const DulFromClause* from, int& position) override;
};
