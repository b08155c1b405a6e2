// DulSubstitution: construction, editability, the value and WHEN values, and
// the empty forms.
#include "DulSubstitution.h"

#include "DulGrammarCodes.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

IMPLEMENT_DYNAMIC(DulSubstitution, DulCaseAssistant)

namespace G = DulGrammar;

namespace {

bool IsNullText(const CString& text)
{
    return text.CompareNoCase("NULL") == 0;
}

// After the last part of the CASE's body come its ELSE part and END.
DulAbstractSyntaxTree* PeerAfterCase(const DulAbstractSyntaxTree* part)
{
    const DulAbstractSyntaxTree* body = part->GetParent();
    return body != nullptr && body->GetType() == G::SimpleCase ? body->GetRightPeer() : nullptr;
}

} // namespace

DulSubstitution::DulSubstitution(const DulAbstractSyntaxTree* tree)
{
    TakeTree(tree, kEmptySubstitution);
}

DulSubstitution::DulSubstitution(const CString& text)
{
    TakeText(text, kEmptySubstitution);
}

bool DulSubstitution::IsEditable(const CString& text)
{
    return ParsesAs(text, IsEditable);
}

bool DulSubstitution::IsEditable(const DulAbstractSyntaxTree* tree)
{
    const DulAbstractSyntaxTree* expression = OnlyCase(tree);
    return expression != nullptr && expression->GetChildType(1) == G::SimpleCase;
}

DulAbstractSyntaxTree* DulSubstitution::GetValue() const
{
    DulAbstractSyntaxTree* operand = GetCasePart(G::CaseValue, 0);
    return operand != nullptr ? operand->GetFirstChild() : nullptr;
}

int DulSubstitution::GetValue(CString& text) const
{
    GetStringFromAst(GetValue(), text);
    return GetValue() != nullptr;
}

DulSqlError* DulSubstitution::SetValue(const CString& text)
{
    DulAbstractSyntaxTree* value = GetValue();
    return ReplacePart(value != nullptr ? value->GetParent() : nullptr, "", text, kCaseValue);
}

DulAbstractSyntaxTree* DulSubstitution::GetWhen(int n) const
{
    DulAbstractSyntaxTree* part = GetCasePart(G::WhenClauseSimple, n);
    return part != nullptr ? part->GetChildNode(1) : nullptr;
}

DulSqlError* DulSubstitution::SetWhen(int n, const CString& text)
{
    return ReplacePart(GetCasePart(G::WhenClauseSimple, n), "WHEN", text, kWhenClauseSimple);
}

bool DulSubstitution::IsEmpty() const
{
    CString text;
    const_cast<DulSubstitution*>(this)->GetText(text);
    return text.CompareNoCase(kEmptySubstitution) == 0;
}

bool DulSubstitution::IsValueEmpty() const
{
    CString text;
    GetValue(text);
    return text.IsEmpty() || IsNullText(text);
}

// The text from the first WHEN part to END, read from the parts so that a
// word in the value (WHENCE, 'WHEN') cannot pass for the first WHEN.
bool DulSubstitution::IsWhenThenEmpty() const
{
    DulAbstractSyntaxTree* first = GetCasePart(G::WhenClauseSimple, 0);
    if (first == nullptr)
        return false;
    CString tail;
    for (DulAbstractSyntaxTree* part = first; part != nullptr;
         part = part->GetRightPeer() != nullptr ? part->GetRightPeer() : PeerAfterCase(part)) {
        CString text;
        GetStringFromAst(part, text);
        tail += (tail.IsEmpty() ? "" : " ") + text;
    }
    return tail.CompareNoCase(kEmptyWhenThen) == 0;
}
