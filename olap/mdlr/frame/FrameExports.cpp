// The frame's entry points: start and shut-down for the host, the log-in
// application name, silent mode, parameter texts and report-writer formats.
#include "FeedHandles.h"
#include "KvlMdlrApp.h"
#include "MdlrAppIds.h"
#include "MdlrExport.h"

#include <DulDataContainer.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlParameterParser.h>
#include <KvlSilentModeMgr.h>

#include <new>

KV_MDLR_EXPORT int InitializeApp(const char* title, int applicationId)
{
    return KvlMdlrApp::Instance().InitializeApp(title, applicationId);
}

// Models and fetched results go before the SQL objects they were made with.
KV_MDLR_EXPORT int ShutdownApp()
{
    mdlr::ReleaseAll();
    return KvlMdlrApp::Instance().ShutdownApp();
}

KV_MDLR_EXPORT int SetApplicationName(const char* moduleName)
{
    KvlPVXControlServerMgr::Instance()->SetApplicationID(static_cast<KvClientAppType>(mdlr::IdOfModuleName(moduleName)));
    return 1;
}

KV_MDLR_EXPORT const char* GetApplicationName()
{
    return mdlr::ShownModuleName(KvlPVXControlServerMgr::Instance()->ApplicationID());
}

KV_MDLR_EXPORT void DisconnectAll() { KvlPVXControlServerMgr::Instance()->DisconnectAll(); }

KV_MDLR_EXPORT int IsSilentMode() { return KvlSilentModeMgr::Instance()->IsSilentMode(); }

KV_MDLR_EXPORT void SetSilentMode(int on) { KvlSilentModeMgr::Instance()->SetSilentMode(on); }

KV_MDLR_EXPORT void AddMessage(const char* text) { KvlSilentModeMgr::Instance()->AddMessage(text); }

KV_MDLR_EXPORT const char* GetFormattedMessages() { return KvlSilentModeMgr::Instance()->GetFormattedMessages(); }

KV_MDLR_EXPORT void ClearMessages() { KvlSilentModeMgr::Instance()->ClearMessages(); }

// Pairs "name=value" split at ';', values that hold ';' in double quotes.
KV_MDLR_EXPORT void ParseParameters(void** parser, const char* text)
{
    if (parser != nullptr)
        *parser = new (std::nothrow) KvlParameterParser(text, ';', '=', '"');
}

KV_MDLR_EXPORT const char* GetParameter(void* parser, const char* name)
{
    return parser != nullptr ? static_cast<KvlParameterParser*>(parser)->GetParameter(name) : nullptr;
}

KV_MDLR_EXPORT void FreeParser(void* parser) { delete static_cast<KvlParameterParser*>(parser); }

// The report-writer format of an id in any case; 10 for an unknown one.
KV_MDLR_EXPORT int LookupRWFormat(const char* formatId)
{
    unsigned format = 0;
    DulDataContainer::GetFormatFromUniqueID(format, formatId != nullptr ? formatId : "", FALSE);
    return static_cast<int>(format);
}
