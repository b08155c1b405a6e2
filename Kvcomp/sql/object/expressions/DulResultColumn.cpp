// DulResultColumn: the select item's name and whether its text needs an AS
// name.
#include "DulResultColumn.h"

#include "DulGrammarCodes.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

IMPLEMENT_SERIAL(DulResultColumn, DulSqlObject, 1)

using namespace DulGrammar;

namespace {

bool IsOnlyChild(const DulAbstractSyntaxTree* child)
{
    return child != nullptr && child->GetRightPeer() == nullptr;
}

} // namespace

DulResultColumn::DulResultColumn(const CString& text, const DulFromClause* from)
{
    Initialize(from);
    SetText(text, kSelectItemEntry);
    Construct();
}

DulResultColumn::DulResultColumn(const CString& text, const DulFromClause* from, Probe probe)
{
    Initialize(from);
    SetText(text, kSelectItemEntry);
    Complete(probe);
}

// An item is one expression (-251) of one term (-257) holding one column
// reference (-231), possibly followed by its AS name.
// Asked many times per column: the links are followed in place.
int DulResultColumn::IsSimpleColumn() const
{
    const DulAbstractSyntaxTree* item = GetParse();
    const DulAbstractSyntaxTree* expression = item ? item->GetFirstChild() : nullptr;
    if (!expression || expression->GetType() != Expression || !IsOnlyChild(expression->GetFirstChild()))
        return 0;
    const DulAbstractSyntaxTree* term = expression->GetFirstChild();
    return term->GetType() == Primary && IsOnlyChild(term->GetFirstChild()) &&
           term->GetFirstChild()->GetType() == ColumnRef;
}

CString DulResultColumn::ColumnName() const
{
    if (!IsSimpleColumn())
        return CString();
    DulAbstractSyntaxTree* name = GetParse()->GetChildNode(0)->GetChildNode(0)->GetChildNode(0);
    CString text;
    name->GetChildNode(name->GetNumberOfChildNodes() - 1)->GetString(text, 0, 0);
    return text;
}

CString DulResultColumn::SelectItemName() const
{
    CString text = m_item->Name();
    if (!text.IsEmpty())
        return text;
    if (IsSimpleColumn())
        return ColumnName();
    const_cast<DulResultColumn*>(this)->GetText(text);
    return text;
}

int DulResultColumn::s_bUseAliasesInText = 1;

// A simple column without an item name is named by its column: no alias.
int DulResultColumn::NeedsAlias() const
{
    if (!m_useAliases || !s_bUseAliasesInText)
        return 0;
    if (!IsSimpleColumn())
        return 1;
    const CString& name = m_item->Name();
    return !name.IsEmpty() && ColumnName().CompareNoCase(name) != 0;
}

// The item's own name is compared before the column's name is read.
int DulResultColumn::IsAliasedAs(const CString& name) const
{
    if (!m_useAliases || !s_bUseAliasesInText)
        return 0;
    const CString& item = m_item->Name();
    if (!IsSimpleColumn())
        return (item.IsEmpty() ? SelectItemName() : item).CompareNoCase(name) == 0;
    return !item.IsEmpty() && item.CompareNoCase(name) == 0 && ColumnName().CompareNoCase(item) != 0;
}
