/*
 * Sets up the driver's process-wide objects in dependency order and takes them down in reverse.
 * InitInstance answers true even when a step fails; the failure stays in status until CheckReady
 * reports it as an application asks for an environment or a connection. The free functions at the
 * end are how the connection code reads this state without seeing DriverApp itself. They go
 * through the single Instance(), so they give plain defaults or a null registry when start-up has
 * not run or ended early.
 */
#include "driverapp.h"

#include "connectionregistry.h"
#include "driverstate.h"
#include "languagelibrary.h"
#include "sharedblock.h"
#include "userfolders.h"
#include "yenv.h"
#include "yini.h"
#include "yxlate.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace {

// A one-shot flag, atomic so that of several threads connecting at once just one is told to reset
// the catalog cache.
std::atomic<bool> g_catalogReset{true};


} // namespace

DriverApp& DriverApp::Instance()
{
    // Constructed at the first call; C++ guarantees that threads arriving together still get one
    // object.
    static DriverApp app;
    return app;
}

// An empty variable counts as unset, and the first one with a value decides alone. "de_DE.UTF-8"
// matches "de" on its first two letters and gives "DEU"; "C" matches no entry and gives "ENU",
// without a look at the next variable.
std::string LocaleLanguageCode()
{
    static const struct {
        const char* iso;
        const char* code;
    } kCodes[] = {{"en", "ENU"}, {"de", "DEU"}, {"fr", "FRA"}, {"es", "ESP"}, {"it", "ITA"},
                  {"nl", "NLD"}, {"ja", "JPN"}, {"ko", "KOR"}, {"zh", "CHS"}, {"pt", "PTB"}};
    const char* locale = std::getenv("LC_ALL");
    if (!locale || !*locale)
        locale = std::getenv("LC_MESSAGES");
    if (!locale || !*locale)
        locale = std::getenv("LANG");
    for (const auto& entry : kCodes)
        if (locale && strncasecmp(locale, entry.iso, 2) == 0)
            return entry.code;
    return "ENU";
}

bool DriverApp::InitInstance()
{
    if (started_)
        return true;
    // Set before the steps that can fail, so a failed start is not tried again until ExitInstance
    // has run.
    started_ = true;
    status = kDriverReady;
    shared_ = new SharedBlock;
    firstInstance = shared_->TakeStartupMutex();
    driverFolder = LanguageLibrary::DriverFolder();
    language_ = new LanguageLibrary;
    // Returning here leaves the registry and the translator null and the settings at their
    // defaults, so users of DriverRegistry() have to test for null.
    if (!language_->LoadBesideDriver(LocaleLanguageCode().c_str())) {
        status = kNoLanguageLibrary;
        return true;
    }
    // Has to come before ReadDriverSettings, which takes its section and key names from the driver
    // texts.
    SetLanguageLibrary(language_);
    translator_ = new YXlate;
    YSetDefaultXlate(translator_);
    // Start-up carries on after this failure, so the registry exists all the same; a failure of
    // the shared block further down replaces this status.
    if (YXlate::DbcsSystem() && !translator_->HasDbcsConverter())
        status = kNoDbcsConverter;
    registry = new ConnectionRegistry;
    ReadDriverSettings();
    SetUpWorkstationId();
    return true;
}

void DriverApp::ExitInstance()
{
    if (!started_)
        return;
    // The registry goes first, while the translator and the language library still exist for the
    // connections it holds. Those two are then withdrawn from their global setters before being
    // deleted, so no global pointer outlives its object. After an early end some of these are
    // null, which delete accepts.
    delete registry;
    registry = nullptr;
    YSetDefaultXlate(nullptr);
    delete translator_;
    translator_ = nullptr;
    SetLanguageLibrary(nullptr);
    delete language_;
    language_ = nullptr;
    delete shared_;
    shared_ = nullptr;
    started_ = false;
}

void DriverApp::ReadDriverSettings()
{
    YIni ini("ODBCINST.INI");
    std::string section = LoadDriverText(737);
    char value[257];
    ini.GetString(section.c_str(), LoadDriverText(535).c_str(), value, 41, "");
    settings.cachingOff = YIsYesText(value);
    ini.GetString(section.c_str(), LoadDriverText(544).c_str(), value, 41, "4000000");
    // Text that is not a number gives 0 here; the default of 4000000 applies when the key is
    // absent.
    settings.catalogMaxSize = static_cast<uint32_t>(std::atol(value));
    ini.GetString(section.c_str(), LoadDriverText(543).c_str(), value, 256, "");
    settings.catalogPath = value;
    // "/var/kv" becomes "/var/kv/". An empty path has to stay empty, because that selects the
    // user's own cache folder.
    if (!settings.catalogPath.empty() && settings.catalogPath.back() != '/')
        settings.catalogPath += '/';
}

// "KV" and the start time in hexadecimal; the shared block keeps the first
// process's id for every process of the user. Without the block the driver
// refuses its environments instead of ending the application.
void DriverApp::SetUpWorkstationId()
{
    // Two letters, at most eight hexadecimal digits after the mask and the terminator take 11
    // bytes. A start time of 1700000000 gives "KV6553F100".
    char candidate[16];
    std::snprintf(candidate, sizeof candidate, "KV%lX", static_cast<unsigned long>(std::time(nullptr)) & 0xFFFFFFFFul);
    if (!shared_->Attach(candidate, &sharedError_)) {
        status = kNoSharedBlock;
        return;
    }
    workstationId.Assign(shared_->WorkstationId().c_str());
}

// Answers false for each status but ready, even where no message fits the combination of status
// and environment.
bool DriverApp::CheckReady(YEnv* environment)
{
    if (status == kDriverReady)
        return true;
    if (!environment && status == kNoLanguageLibrary)
        std::fprintf(stderr, "KVO32ENU.so can not be found.\n");
    if (!environment && status == kNoSharedBlock)
        std::fprintf(stderr, "KVODBC: %s\n", sharedError_.c_str());
    if (environment && status == kNoDbcsConverter) {
        // PostError is given no handle, so the environment is made the current one first for
        // SQLError to find the record under it.
        environment->SetCurrentHandle(environment);
        environment->PostError(2236, 1, false, 0, nullptr, 0);
    }
    return false;
}

// --- What the connection code reads ------------------------------------------

const char* DriverWorkstationId()
{
    return DriverApp::Instance().workstationId.Text();
}

// The user's folder is looked up for each connection: it follows the
// environment, and is made again when it was deleted while the program ran.
// Without one the catalog cache stays off rather than landing in the root folder.
std::string DriverCatalogFolder()
{
    const std::string& configured = DriverApp::Instance().settings.catalogPath;
    return configured.empty() ? UserCacheFolder() : configured;
}

void RemakeCatalogFolder()
{
    // Called for its side effect of making the folder; the path it returns is not needed.
    if (DriverApp::Instance().settings.catalogPath.empty())
        UserCacheFolder();
}

uint32_t DriverCatalogMaxSize()
{
    return DriverApp::Instance().settings.catalogMaxSize;
}

bool TakeCatalogCacheReset()
{
    // The order matters: a process that was not first leaves the flag untouched, and in the first
    // one the exchange hands out true a single time.
    return DriverApp::Instance().firstInstance && g_catalogReset.exchange(false);
}

bool DriverCachingOff()
{
    return DriverApp::Instance().settings.cachingOff;
}

ConnectionRegistry* DriverRegistry()
{
    return DriverApp::Instance().registry;
}
