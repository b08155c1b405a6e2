// The connection's ODBC translation library: a module with the two ODBC
// translation entry points, loaded by absolute path and handed to the
// connection's translator. Each connection holds its own reference to the
// module, so that freeing one never pulls it from under another.
#include "languagelibrary.h"
#include "yconnect.h"
#include "yenv.h"
#include "yxlate.h"

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kToDataSource = "SQLDriverToDataSource";
constexpr const char* kToDriver = "SQLDataSourceToDriver";

// Message 2080 with the driver text naming the file; the file name is put
// in place of "%1s" as it stands, never read as a conversion.
int RefuseLibrary(YConnect& c, int32_t textId, const std::string& fileName)
{
    std::string text = LoadDriverText(textId);
    size_t at = text.find("%1s");
    if (at != std::string::npos)
        text.replace(at, 3, fileName);
    c.Env()->PostErrorWithText(2080, text.substr(0, 255).c_str(), c.GetLog());
    return -1;
}

} // namespace

int YConnect::LoadTranslationLibrary(const char* fileName)
{
    std::string name = fileName ? fileName : "";
    // Before connect there is no translator: connect loads the named library.
    if (!xlate_ || (translationModule_ && name == translationLoaded_.Text())) {
        settings.translationLibrary.Assign(name.c_str());
        PassTranslationSettings();
        return 0;
    }
    if (name.empty()) {
        FreeTranslationLibrary();
        settings.translationLibrary.Assign("");
        PassTranslationSettings();
        return 0;
    }
    if (name[0] != '/')
        return RefuseLibrary(*this, 943, name);
    if (access(name.c_str(), F_OK) != 0)
        return RefuseLibrary(*this, 939, name);
    void* module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return RefuseLibrary(*this, 940, name);
    if (!dlsym(module, kToDataSource) || !dlsym(module, kToDriver)) {
        dlclose(module);
        return RefuseLibrary(*this, 941, name);
    }
    // The old library goes only once the new one is complete.
    FreeTranslationLibrary();
    translationModule_ = module;
    translationLoaded_.Assign(name.c_str());
    settings.translationLibrary.Assign(name.c_str());
    PassTranslationSettings();
    return 0;
}

void YConnect::PassTranslationSettings()
{
    if (!xlate_)
        return;
    YTranslateEntry toDriver = nullptr, toDataSource = nullptr;
    if (translationModule_) {
        toDriver = reinterpret_cast<YTranslateEntry>(dlsym(translationModule_, kToDriver));
        toDataSource = reinterpret_cast<YTranslateEntry>(dlsym(translationModule_, kToDataSource));
    }
    xlate_->SetTranslationLibrary(toDriver, toDataSource, static_cast<uint16_t>(settings.translationMode),
                                  settings.translationOption);
}

void YConnect::FreeTranslationLibrary()
{
    if (!translationModule_)
        return;
    if (xlate_)
        xlate_->SetTranslationLibrary(nullptr, nullptr, static_cast<uint16_t>(settings.translationMode),
                                      settings.translationOption);
    dlclose(translationModule_);
    translationModule_ = nullptr;
    translationLoaded_.Assign("");
}
