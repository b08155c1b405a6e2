// DulGeneralExpression: the assistant of a free select-list expression, any
// text that parses as one select item.
#pragma once

#include "DulAssistant.h"

class DulSelectStatement;
class KvlDialogAttributes;

class KVSQL_EXPORT DulGeneralExpression : public DulAssistant {
    DECLARE_DYNAMIC(DulGeneralExpression)

public:
    // No tree gives an empty expression.
    explicit DulGeneralExpression(const DulAbstractSyntaxTree* tree);
    // A text that does not parse leaves no expression and the text as the
    // error's SQL text.
    explicit DulGeneralExpression(const CString& text);
    DulGeneralExpression(const DulGeneralExpression& other) = default;

    static bool IsEditable(const CString& text);
    static bool IsEditable(const DulAbstractSyntaxTree* tree);
    // True when there is no expression.
    bool IsEmpty() const { return GetParse() == nullptr; }

    // Checks the expression as a result column of the query and writes it
    // again in the dialog's form (without its AS name).
    using DulSqlObject::Validate;
    DulSqlError* Validate(const DulFromClause* from);
    // Edits the expression in the builder's sheet: the Expression page, and
    // the Names page as a wizard when the attributes ask for it. The
    // sheet's result (IDOK, IDCANCEL, or Finish's).
    int Edit(KvlDialogAttributes& attributes, DulSelectStatement& statement, CWnd* parent, unsigned long flags);
};
