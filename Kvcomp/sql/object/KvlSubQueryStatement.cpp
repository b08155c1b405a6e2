// KvlSubQuery: the text of one member of a statement parsed into the
// clauses the statement reaches through it.
#include "KvlSubQuery.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulSqlError.h"

// Turns SELECT text into parse trees for the clauses, and writes or checks the SELECT by asking
// those clauses in turn. SetText hands the matching children of the parsed root to the select list
// and the FROM clause, which the two text writers and Validate then work through.
DulSqlError* KvlSubQuery::SetText(const CString& text)
{
    m_select.GetSqlError()->ClearError();
    m_from.GetSqlError()->ClearError();
    ClearJoinLists();
    GetSqlError()->ClearError();
    // Empty text returns the cleared error without any parsing.
    if (text.IsEmpty() || DulSqlObject::SetText(text, kSubQueryEntry)->HasError())
        return GetSqlError();
    DulAbstractSyntaxTree* root = GetParse();
    for (DulAbstractSyntaxTree* node = root ? root->GetFirstChild() : nullptr; node; node = node->GetRightPeer()) {
        if (node->GetType() == DulGrammar::SelectList)
            m_select.SetParse(node, 1);
        else if (node->GetType() == DulGrammar::FromClause)
            m_from.SetParse(node, 1);
        else if (node->GetType() == DulGrammar::DistinctLeaf)
            m_distinct = 1;
    }
    return GetSqlError();
}

void KvlSubQuery::GetSystemText(CString& text) const
{
    text = "SELECT";
    if (m_distinct)
        text += " DISTINCT ";
    CString part;
    m_select.GetSystemText(part);
    if (!part.IsEmpty())
        text += " " + part + " ";
    text += " ";
    // FROM errors land in a scratch object and are dropped, since this form has no error
    // parameter.
    DulSqlError scratch;
    m_from.GetSystemText(part, scratch);
    if (!part.IsEmpty())
        text += "FROM " + part + "  ";
}

void KvlSubQuery::GetRunTimeText(CString& text, DulSqlError& error) const
{
    text = m_distinct ? "SELECT  DISTINCT " : "SELECT ";
    CString part;
    m_select.GetRunTimeText(part, error);
    // An empty part or an error empties the whole text, so the caller never receives half a
    // SELECT.
    if (part.IsEmpty() || error.HasError()) {
        text.Empty();
        return;
    }
    text += " " + part + " ";
    m_from.GetRunTimeText(part, error);
    if (part.IsEmpty() || error.HasError()) {
        text.Empty();
        return;
    }
    text += "FROM " + part + " ";
}

DulSqlError* KvlSubQuery::Validate(int)
{
    GetSqlError()->ClearError();
    // The select list is checked only after the FROM clause passes, so the first failing clause
    // supplies the error.
    if (m_from.Validate()->HasError())
        *GetSqlError() = *m_from.GetSqlError();
    else if (m_select.Validate()->HasError())
        *GetSqlError() = *m_select.GetSqlError();
    return GetSqlError();
}
