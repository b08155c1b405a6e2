// KvlDialogAttributes: the builder's options.
#include "KvlDialogAttributes.h"

#include <mfc/KvHooks.h>

// Holds the builder's options in one object whose setters return the object itself, so calls can
// be chained, and passes a statement on to the apply callback if one is set.
KvlDialogAttributes& KvlDialogAttributes::Set(Flag flag, int on)
{
    // Only the lowest bit counts: 1 and 3 set the flag, 0 and 2 clear it.
    if ((on & 1) != 0)
        m_flags |= flag;
    else
        m_flags &= ~static_cast<unsigned>(flag);
    return *this;
}

KvlDialogAttributes& KvlDialogAttributes::ExpressionTitle(const CString& title)
{
    m_expressionTitle = title;
    return *this;
}

KvlDialogAttributes& KvlDialogAttributes::ExpressionTitle(unsigned id)
{
    CString text;
    KvLoadStringResource(id, text);
    return ExpressionTitle(text);
}

KvlDialogAttributes& KvlDialogAttributes::InitialTable(unsigned table)
{
    m_initialTable = table;
    return *this;
}

KvlDialogAttributes& KvlDialogAttributes::RowLimit(long limit)
{
    m_rowLimit = limit;
    return *this;
}

KvlDialogAttributes& KvlDialogAttributes::ApplyCallbackFunction(KvlApplyCallback callback)
{
    m_applyCallback = callback;
    return *this;
}

KvlDialogAttributes& KvlDialogAttributes::ApplyParam(unsigned long param)
{
    m_applyParam = param;
    return *this;
}

// Without a callback the answer is 1, which callers such as OnApply take as consent.
int KvlDialogAttributes::Apply(DulSelectStatement& statement, unsigned long param, CWnd* window) const
{
    return m_applyCallback == nullptr ? 1 : m_applyCallback(statement, param, window);
}
