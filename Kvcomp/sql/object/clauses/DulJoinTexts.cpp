// DulJoin: the texts of a join condition; none of them changes the join.
#include "DulJoin.h"

#include "DulSqlError.h"
#include "KvlSqlFormat.h"

DulSqlError& DulJoin::GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const
{
    KvlSqlFormat sides(format);
    // The caller's format is const, so the sides are written through a copy set to Names.
    sides = Names;
    m_body->m_left.GetSqlText(sides, text, error);
    if (error.HasError())
        return error;
    // With neat spacing, sides a and b and the operator = give "a = b", otherwise "a=b".
    const CString blank = format.NeatSpace() != 0 ? " " : "";
    text += blank + m_body->m_operator + blank;
    CString right;
    m_body->m_right.GetSqlText(sides, right, error);
    // A right side that fails or comes out empty empties the whole text, so half a condition is
    // not handed on. An empty right side alone sets no error.
    if (!error.HasError() && !right.IsEmpty())
        text += right;
    else
        text.Empty();
    return error;
}

int DulJoin::GetRunTimeText(CString& text, DulSqlError& error) const
{
    m_body->m_left.GetRunTimeText(text, error, 1);
    if (error.HasError())
        return 0;
    CString right;
    m_body->m_right.GetRunTimeText(right, error, 1);
    // The operator and right side are appended even when the right side failed, so the text counts
    // only when 1 is returned.
    text += m_body->m_operator;
    text += right;
    return !error.HasError();
}

// Uses the side texts stored in the body instead of asking the sides, so nothing here can fail.
void DulJoin::GetDisplayText(CString& text) const
{
    text = m_body->m_leftText + " " + m_body->m_operator + " " + m_body->m_rightText;
}

void DulJoin::GetDescriptedText(CString& text) const
{
    CString left, right;
    m_body->m_left.GetDescriptedText(left, 1, 1);
    m_body->m_right.GetDescriptedText(right, 1, 1);
    text = left + " " + m_body->m_operator + " " + right;
}

void DulJoin::GetPredicateText(CString& text) const
{
    KvlSqlFormat format(static_cast<SqlTextFormat>(1));
    format = Names;
    CString left, right;
    // There is no error parameter, so failures of the sides go to the body's own error, and the
    // text is put together regardless.
    m_body->m_left.GetSqlText(format, left, *m_body->m_error);
    m_body->m_right.GetSqlText(format, right, *m_body->m_error);
    text = left + " " + m_body->m_operator + " " + right;
}

void DulJoin::GetPredicateSystemText(CString& text) const
{
    CString left, right;
    m_body->m_left.GetSystemText(left, 0, 1);
    m_body->m_right.GetSystemText(right, 0, 1);
    text = left;
    text += m_body->m_operator;
    text += right;
}

// Gives the three pieces that GetPredicateSystemText joins without blanks.
void DulJoin::GetElements(CString& left, CString& op, CString& right) const
{
    m_body->m_left.GetSystemText(left, 0, 1);
    op = m_body->m_operator;
    m_body->m_right.GetSystemText(right, 0, 1);
}

// The same pieces as in GetDescriptedText, without the blanks around the operator.
void DulJoin::GetDescriptedElements(CString& left, CString& op, CString& right) const
{
    m_body->m_left.GetDescriptedText(left, 1, 1);
    op = m_body->m_operator;
    m_body->m_right.GetDescriptedText(right, 1, 1);
}
