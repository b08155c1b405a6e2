// DulCaseAssistant: the parts of the first CASE of the expression, read and
// replaced by position.
#include "DulCaseAssistant.h"

#include "DulGrammarCodes.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

// Finds the parts of a CASE in the parsed expression and replaces them one at a time. The readers
// go from GetCase to a clause and then to its second child, the value behind the keyword. The
// setters hand the whole clause to ReplacePart, which rebuilds it with its keyword and lets
// ReplaceTextA parse and swap it. Nothing is cached, so each call searches the current tree, and
// node pointers from before an edit of that part must not be used after it.
IMPLEMENT_DYNAMIC(DulCaseAssistant, DulAssistant)

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

const unsigned kNoErrorSource = 22003;
const unsigned kNoCasePart = 22130;

// The only child of `node` when it has exactly one, of the code given.
const Node* OnlyChild(const Node* node, int code)
{
    const Node* child = node != nullptr ? node->GetFirstChild() : nullptr;
    // A right peer means there is more beside the child, such as an operator and a second operand.
    if (child == nullptr || child->GetType() != code || child->GetRightPeer() != nullptr)
        return nullptr;
    return child;
}

} // namespace

// A CASE that is only an operand of more (CASE ... END + 1) is no CASE of
// its own: its assistant is the general expression.
const DulAbstractSyntaxTree* DulCaseAssistant::OnlyCase(const DulAbstractSyntaxTree* tree)
{
    if (tree == nullptr || tree->GetType() != G::SelectItem)
        return nullptr;
    const Node* expression = tree->GetFirstChild();
    if (expression == nullptr || expression->GetType() != G::Expression)
        return nullptr;
    // OnlyChild accepts null, so a failed inner step makes the whole result null.
    return OnlyChild(OnlyChild(expression, G::Primary), G::CaseExpression);
}

DulAbstractSyntaxTree* DulCaseAssistant::GetCase() const
{
    // Unlike OnlyCase, this takes the first CASE found, even when it is an operand of a larger
    // expression.
    Node* expression = GetParse() != nullptr ? GetParse()->FindReference(G::CaseExpression, 0) : nullptr;
    Node* body = expression != nullptr ? expression->GetChildNode(1) : nullptr;
    if (body == nullptr || (body->GetType() != G::SearchedCase && body->GetType() != G::SimpleCase))
        return nullptr;
    return body;
}

DulAbstractSyntaxTree* DulCaseAssistant::GetCasePart(int code, int n) const
{
    Node* body = GetCase();
    if (body == nullptr || n < 0)
        return nullptr;
    // n drops only on a part of the right code. With n = 1 the first match compares 1 and leaves
    // 0, and the second match is returned.
    for (Node* part = body->GetFirstChild(); part != nullptr; part = part->GetRightPeer())
        if (part->GetType() == code && n-- == 0)
            return part;
    return nullptr;
}

int DulCaseAssistant::GetNumberOfWhenThen() const
{
    Node* first = GetCase() != nullptr ? GetCase()->GetFirstChild() : nullptr;
    // Pairs are counted by their THEN clauses.
    return first != nullptr ? first->GetNumberOfRightPeerReferences(G::ThenClause) : 0;
}

DulAbstractSyntaxTree* DulCaseAssistant::GetThen(int n) const
{
    Node* part = GetCasePart(G::ThenClause, n);
    return part != nullptr ? part->GetChildNode(1) : nullptr;
}

DulAbstractSyntaxTree* DulCaseAssistant::GetElse() const
{
    Node* body = GetCase();
    // ELSE is a right peer of the body, not one of its children, so GetCasePart cannot find it.
    Node* part = body != nullptr ? body->FindRightPeerReference(G::ElseClause, 0) : nullptr;
    return part != nullptr ? part->GetChildNode(1) : nullptr;
}

int DulCaseAssistant::GetThen(int n, CString& text) const
{
    // The text is written even for a missing part, so the caller's string does not keep an old
    // value.
    GetStringFromAst(GetThen(n), text);
    return GetThen(n) != nullptr;
}

int DulCaseAssistant::GetElse(CString& text) const
{
    GetStringFromAst(GetElse(), text);
    return GetElse() != nullptr;
}

int DulCaseAssistant::GetWhen(int n, CString& text) const
{
    GetStringFromAst(GetWhen(n), text);
    return GetWhen(n) != nullptr;
}

DulSqlError* DulCaseAssistant::SetThen(int n, const CString& value)
{
    return ReplacePart(GetCasePart(G::ThenClause, n), "THEN", value, kThenClause);
}

DulSqlError* DulCaseAssistant::SetElse(const CString& value)
{
    Node* current = GetElse();
    // GetElse gives the value, but the replacement needs the clause around it, hence the parent.
    // With no ELSE the null makes ReplacePart refuse; no clause is added.
    return ReplacePart(current != nullptr ? current->GetParent() : nullptr, "ELSE", value, kElseClause);
}

DulSqlError* DulCaseAssistant::ReplacePart(DulAbstractSyntaxTree* part, const char* keyword, const CString& value,
                                           int entry)
{
    const CString word(keyword);
    if (part == nullptr) {
        // The error names what was missing: SetThen(2) on a CASE with two pairs reports "THEN
        // part".
        const CString what = word.IsEmpty() ? CString("value") : word + " part";
        SqlError().SetError(what, kNoCasePart, kNoErrorSource, DulSqlError::kNoCodeAvailable,
                            DulSqlError::SqlModelError);
        return GetSqlError();
    }
    // The keyword is put back because the entry parses a full clause: THEN with value 5 is parsed
    // as "THEN 5". ReplaceTextA updates only this local pointer.
    return ReplaceTextA(part, word.IsEmpty() ? value : word + " " + value, entry);
}
