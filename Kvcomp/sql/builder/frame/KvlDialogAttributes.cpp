// KvlDialogAttributes: the builder's options and the hosts' presets.
#include "KvlDialogAttributes.h"

#include <mfc/KvHooks.h>

namespace {

CString StringText(unsigned id)
{
    CString text;
    // An id that fails to load gives empty text, so DefaultFormat(id) then replaces even the
    // initial TEXT with an empty string.
    if (!KvLoadStringResource(id, text))
        text.Empty();
    return text;
}

} // namespace

KvlDialogAttributes::KvlDialogAttributes() : m_defaultFormat("TEXT")
{
}

KvlDialogAttributes& KvlDialogAttributes::Set(Flag flag, int on)
{
    // Only bit 0 counts: 1 and -1 set the flag, 0 and 2 clear it. A getter's answer of -1 can
    // therefore be passed straight to a setter.
    if ((on & 1) != 0)
        m_flags |= flag;
    else
        m_flags &= ~static_cast<unsigned>(flag);
    return *this;
}

KvlDialogAttributes& KvlDialogAttributes::Mode(int mode)
{
    m_mode = mode;
    return *this;
}

KvlDialogAttributes& KvlDialogAttributes::DefaultFormat(const CString& format)
{
    m_defaultFormat = format;
    return *this;
}

KvlDialogAttributes& KvlDialogAttributes::DefaultFormat(unsigned id)
{
    return DefaultFormat(StringText(id));
}

KvlDialogAttributes& KvlDialogAttributes::ExpressionTitle(const CString& title)
{
    m_expressionTitle = title;
    return *this;
}

KvlDialogAttributes& KvlDialogAttributes::ExpressionTitle(unsigned id)
{
    return ExpressionTitle(StringText(id));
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

int KvlDialogAttributes::Apply(DulSelectStatement& statement, unsigned long param, CWnd* window) const
{
    // The callback gets the caller's param, not m_applyParam; a caller that wants the stored one
    // passes ApplyParam() itself.
    return m_applyCallback == nullptr ? 1 : m_applyCallback(statement, param, window);
}

void KvlDialogAttributes::SetForFerrant()
{
    // Mode, ShowDefaultDataSource, IgnoreSourceRunTimeOnly, ShowColumnSystemInformation and
    // UseRolapAlias keep their values here, so after SetForDataView the mode would still be 1.
    UsePrompts(0).UsesVariables(0).AS400only(1).UseMembers(0).AllowChangeLink(0).ShowColumnPropNamesPage(0);
    m_rowLimit = 0;
}

void KvlDialogAttributes::SetForDataView()
{
    // The data view, model and query presets write the same nine flags and the mode, so each fully
    // replaces another of the three. AllowChangeLink and the row limit are not among them and keep
    // what SetForFerrant gave them.
    UsePrompts(0).UsesVariables(0).AS400only(1).ShowDefaultDataSource(0).UseMembers(0).IgnoreSourceRunTimeOnly(1);
    ShowColumnPropNamesPage(0).ShowColumnSystemInformation(1).UseRolapAlias(0);
    m_mode = 1;
}

void KvlDialogAttributes::SetForModel()
{
    UsePrompts(0).UsesVariables(0).AS400only(0).ShowDefaultDataSource(1).UseMembers(1).IgnoreSourceRunTimeOnly(1);
    ShowColumnPropNamesPage(0).ShowColumnSystemInformation(0).UseRolapAlias(1);
    m_mode = 0;
}

void KvlDialogAttributes::SetForQuery()
{
    // This is the one preset that turns prompts and variables on. Like the others it clears
    // ShowColumnPropNamesPage, which is set by default.
    UsePrompts(1).UsesVariables(1).AS400only(0).ShowDefaultDataSource(1).UseMembers(1).IgnoreSourceRunTimeOnly(0);
    ShowColumnPropNamesPage(0).ShowColumnSystemInformation(0).UseRolapAlias(0);
    m_mode = 0;
}
