/*
 * Looks up the library's texts by id in a language module found beside the file this code was
 * loaded from. The first request loads the module, and function-local statics keep it and the
 * source wrapped around it until the process ends. Text and FormatText both read through that
 * source, so they share one load. A failed load is kept as well: the pointer stays null and no
 * later call tries again.
 */
#include "MdlrTexts.h"

#include <KvDialogTexts.h>
#include <KvOemDll.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>

#include <dlfcn.h>

#include <climits>
#include <cstring>
#include <cstdlib>
#include <memory>

namespace mdlr {

namespace {

// The folder of the file this code was loaded from, with its '/'.
QString OwnFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr)
        return QString();
    // A program linking this code may be named without its folder.
    const bool bare = std::strchr(info.dli_fname, '/') == nullptr;
    char resolved[PATH_MAX];
    // realpath follows symbolic links, so the modules are sought beside the real file, not beside
    // a link to it.
    if (realpath(bare ? "/proc/self/exe" : info.dli_fname, resolved) == nullptr)
        return QString();
    const QString path = QString::fromUtf8(resolved);
    // Keeps the slash: "/opt/kv/lib.so" gives "/opt/kv/", ready for a file name to be appended.
    return path.left(path.lastIndexOf('/') + 1);
}

std::unique_ptr<KvResourceModule> LoadLanguageModule()
{
    char language[4] = {};
    KvOemDll::GetClientLanguageAbbreviation(language);
    // The client's language is tried first and ENU only when that module does not load.
    for (const char* id : {static_cast<const char*>(language), "ENU"}) {
        const QString path = OwnFolder() + "KVQ32" + id + KvTranslation::kDllExtension;
        if (auto module = KvResourceModule::Load(path))
            return module;
    }
    return nullptr;
}

const KvResourceModule* Module()
{
    static const std::unique_ptr<KvResourceModule> module = LoadLanguageModule();
    return module.get();
}

} // namespace

CString Text(unsigned id)
{
    QString text;
    TextSource().FindString(id, text);
    return text.toUtf8().constData();
}

CString FormatText(unsigned id, const char* first, const char* second)
{
    CString text = Text(id);
    CString out;
    // One pass over the template, so a marker inside an argument is not expanded: "%1 of %2" with
    // "a%2" and "b" gives "a%2 of b". A null argument leaves nothing in its place, while "%3" or a
    // '%' at the end is copied as it stands.
    for (int i = 0; i < text.GetLength(); ++i) {
        const char marker = i + 1 < text.GetLength() && text[i] == '%' ? text[i + 1] : '\0';
        const char* argument = marker == '1' ? first : marker == '2' ? second : nullptr;
        if (marker == '1' || marker == '2') {
            out += argument != nullptr ? argument : "";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

const KvResourceModule* TextModule() { return Module(); }

const KvDialogTextSource& TextSource()
{
    // Module() finishes its own static before this one is complete, so at exit the source is
    // destroyed before the module it points to.
    static const KvResourceTextSource source(Module());
    return source;
}

} // namespace mdlr
