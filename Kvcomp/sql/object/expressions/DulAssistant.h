// DulAssistant: the base of the expression assistants, the SQL objects that
// stand for one select-list expression while the user edits it: a free
// expression, a searched CASE or a value substitution. Each holds its
// expression as one parsed select item.
#pragma once

#include "DulSqlObject.h"

#include <memory>

class CWnd;

class KVSQL_EXPORT DulAssistant : public DulSqlObject {
    DECLARE_DYNAMIC(DulAssistant)

public:
    // The first assistant that takes the text (a substitution, an
    // if-then-else, a general expression), made from it; null when none does.
    static std::unique_ptr<DulAssistant> AssistantFactory(const CString& text);
    static std::unique_ptr<DulAssistant> AssistantFactory(const DulAbstractSyntaxTree* tree);
    // The empty expression a new result column starts from: when the data
    // source supports CASE, the kind the user chooses in the assistants
    // chooser of that category (null when cancelled); otherwise a general
    // expression, without asking.
    static std::unique_ptr<DulAssistant> NewAssistant(int category, DulDataSource* source, CWnd* parent);

    // Parses the text as one select item; a text that does not parse is the
    // error and leaves the expression as it was.
    DulSqlError* SetText(const CString& text) override;
    // An assistant writes no SQL through a format: its text is GetText.
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;

protected:
    DulAssistant() = default;
    // Whether the text parses as a select item that `editable` accepts.
    static bool ParsesAs(const CString& text, bool (*editable)(const DulAbstractSyntaxTree*));
    DulAssistant(const DulAssistant& other) = default;

    // A null tree gives `empty` (no expression when that is null); a select
    // item is copied; any other tree's text is parsed as a select item.
    void TakeTree(const DulAbstractSyntaxTree* tree, const char* empty);
    // An empty text gives `empty` when there is one; a text that does not
    // parse is kept as the error's SQL text.
    void TakeText(const CString& text, const char* empty);
    // As the base's, but a CASE part keeps the blank in front of it, and a
    // part that leaves an expression whose text does not parse again is
    // refused with the old part back in place (the base has already freed it).
    DulSqlError* ReplaceTextA(DulAbstractSyntaxTree*& node, const CString& text, int entry) override;
    // Whether the tree's text parses again as a select item; else its error.
    bool ParsesAgain(DulAbstractSyntaxTree* tree);
    // A part's failure as this object's error: its message and texts, with
    // no error source or code of its own.
    void SetPartError(const DulSqlError& part);
    // The base check, after an error left by a refused edit is cleared (an
    // expression without a tree keeps its parse error).
    DulSqlError* ValidateObject();
};
