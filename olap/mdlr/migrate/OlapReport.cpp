/*
 * Wraps the report engine's context and report in one object and lists the servers the engine has
 * stored. A null report marks a failed start, whichever step failed, and the destructor releases
 * what was made, the report before its context.
 */
#include "OlapReport.h"

#include "KvlMdlrApp.h"

#include <KvProfile.h>
#include <mfc/Arrays.h>

#include <QByteArray>

namespace mdlr {

namespace {

// The report engine writes '%', '/' and '\' of a server name as %25, %2F, %5C.
const char kServerListKey[] = "Software/Kestrova/Query/EssRpt/ServerList";

} // namespace

OlapReport::OlapReport()
{
    if (EssRpt_Initialize(&OlapReport::Take, KvlMdlrApp::Instance().ApplicationName(), &m_context, Taker()) == 0 ||
        m_context == nullptr)
        return;
    if (EssRpt_CreateReport(m_context, &m_report, Taker()) == 0)
        m_report = nullptr;
}

OlapReport::~OlapReport()
{
    if (m_report != nullptr)
        EssRpt_DeleteReport(m_report);
    if (m_context != nullptr)
        EssRpt_Terminate(m_context);
}

CString OlapReport::TakeText()
{
    CString text = m_text;
    m_text.Empty();
    return text;
}

// user is the address of m_text, as Taker gives it; a new text replaces the one before.
void OlapReport::Take(intptr_t user, const char* text, int length)
{
    *reinterpret_cast<CString*>(user) = CString(text, length);
}

void KnownOlapServers(CStringArray& servers)
{
    servers.RemoveAll();
    auto settings = KvRegistry::Open();
    settings->beginGroup(kServerListKey);
    for (const QString& name : settings->childKeys())
        servers.Add(QByteArray::fromPercentEncoding(name.toUtf8()).constData());
}

} // namespace mdlr
