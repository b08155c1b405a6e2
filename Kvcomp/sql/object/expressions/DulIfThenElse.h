// DulIfThenElse: the assistant of a searched CASE expression,
// CASE WHEN condition THEN value ... ELSE value END.
#pragma once

#include "DulCaseAssistant.h"

class CWnd;
class DulSelectStatement;
class KvlDialogAttributes;

class KVSQL_EXPORT DulIfThenElse : public DulCaseAssistant {
    DECLARE_DYNAMIC(DulIfThenElse)

public:
    static constexpr const char kEmptyIfThenElse[] = "CASE WHEN NULL = NULL THEN NULL ELSE NULL END";

    // No tree, or an empty text, gives the empty template; a text that does
    // not parse leaves no expression and the text as the error's SQL text.
    explicit DulIfThenElse(const DulAbstractSyntaxTree* tree);
    explicit DulIfThenElse(const CString& text);
    DulIfThenElse(const DulIfThenElse& other) = default;

    // A select item that is one searched CASE expression and nothing more.
    static bool IsEditable(const CString& text);
    static bool IsEditable(const DulAbstractSyntaxTree* tree);
    // True while the text is the empty template.
    bool IsEmpty() const;

    // Edits the assistant in the If-then-else Assistant's sheet; flags are
    // the apply context handed to the apply callback. The sheet's result.
    int Edit(KvlDialogAttributes& attributes, DulSelectStatement& statement, CWnd* parent, unsigned long flags);

    using DulCaseAssistant::GetWhen;
    // Puts "WHEN condition" in the place of WHEN part n.
    DulSqlError* SetWhen(int n, const CString& condition) override;

    // Every WHEN condition checked as a condition of the query, then the
    // values; `location` names the failing part and `index` its pair.
    using DulSqlObject::Validate;
    DulSqlError* Validate(const DulFromClause* from, int& index, CaseLocation& location);

protected:
    DulAbstractSyntaxTree* GetWhen(int n) const override;
    bool ValidateWhens(const DulFromClause* from, int& index) override;
};
