/*
 * Counts the users of the library and ties its shared resources to that count. The first
 * Initialize runs SetUp, which loads the language module before the XML parser so that a parser
 * failure can be reported in the user's language. A failed set-up goes through Terminate to take
 * its count back, so the caller owes a Terminate only for a call that returned 1.
 */
#include "EssRptModule.h"

#include "EssBinding.h"
#include "EssRptTexts.h"
#include "EssSavedLogins.h"

#include <KvOemDll.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlSerializeXml.h>
#include <mfc/KvHooks.h>

#include <memory>

namespace {

int g_useCount = 0;
CString g_applicationName;
std::unique_ptr<KvResourceModule> g_languageModule;

// The module of the user's language beside the library, else the English one;
// a box tells the user when neither loads.
bool LoadLanguageModule()
{
    char language[4] = {};
    KvOemDll::GetClientLanguageAbbreviation(language);
    const CString folder = EssBinding::OwnFolder();
    QString error;
    // The user's language is tried first, then "ENU"; for "DEU" the file name starts with
    // KVQ32DEU.
    for (const char* id : {static_cast<const char*>(language), "ENU"}) {
        CString path;
        path.Format("%sKVQ32%s%s", static_cast<const char*>(folder), id, KvTranslation::kDllExtension);
        g_languageModule = KvResourceModule::Load(QString::fromUtf8(static_cast<const char*>(path)), &error);
        if (g_languageModule) {
            EssRptTexts::SetModule(g_languageModule.get());
            return true;
        }
    }
    CString text;
    text.Format(KvTranslation::kLoadFailureMessage, static_cast<const char*>(folder + "KVQ32ENU.so"));
    text += error.toUtf8().constData();
    AfxMessageBox(text, MB_OK);
    return false;
}

void FreeLanguageModule()
{
    // EssRptTexts only borrows the module, so its pointer is cleared before the module is freed. A
    // different module set there meanwhile is left alone.
    if (g_languageModule && EssRptTexts::Module() == g_languageModule.get())
        EssRptTexts::SetModule(nullptr);
    g_languageModule.reset();
}

// The first user's set-up; false with the count taken back.
bool SetUp(const char* applicationName, CString& message)
{
    if (applicationName != nullptr)
        g_applicationName = applicationName;
    if (!LoadLanguageModule()) {
        EssRptModule::Terminate(nullptr);
        return false;
    }
    if (!KvlSerializeXml::LoadXmlParser()) {
        // The text has to be fetched before Terminate, which frees the module it comes from.
        message = EssRptTexts::Load(kEssRptXmlParserMissing);
        EssRptModule::Terminate(nullptr);
        return false;
    }
    return true;
}

} // namespace

namespace EssRptModule {

int Initialize(EssRptCallback callback, const char* applicationName, EssRptContext*& context, CString& message)
{
    message.Empty();
    if (++g_useCount == 1 && !SetUp(applicationName, message))
        return 0;
    context = new EssRptContext{callback};
    return 1;
}

void Terminate(EssRptContext* context)
{
    // The test for a positive count keeps a surplus call from driving it below zero and from
    // repeating the teardown.
    if (g_useCount > 0 && --g_useCount == 0) {
        unloadEssbase();
        FreeLanguageModule();
        EssSavedLogins::ClearCache();
    }
    delete context;
}

int UseCount() { return g_useCount; }

const CString& ApplicationName() { return g_applicationName; }

} // namespace EssRptModule
