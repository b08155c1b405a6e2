/*
 * Finds the registry base, turns key texts into KvRegistry paths and reads settings, with a
 * fallback for a missing or unusable value. ServerListKey and the font readers append their subkey
 * to the base the caller gives and pass the result through RegistryPath, while the packet size
 * lies at a fixed path.
 */
#include "Registry.h"

#include "LocaleFields.h"

#include <KvProfile.h>

#include <dlfcn.h>

namespace pvapi {

const char* const kOwnRegistryBase = "HKEY_CURRENT_USER\\Software\\Kestrova\\Pivora";

namespace {
constexpr int kDefaultPacketSize = 32000;
constexpr const char* kCurrentUser = "HKEY_CURRENT_USER";
} // namespace

std::string FetchRegistryBase(const std::string& folder)
{
    void* oem = dlopen((folder + "/GARVEN32.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (oem == nullptr)
        return kOwnRegistryBase;
    std::string base;
    using BaseFn = const char* (*)();
    if (auto fn = reinterpret_cast<BaseFn>(dlsym(oem, "OEMGetRegistryBase"))) {
        const char* text = fn();
        // Copied while the library is still loaded, since the pointer may lead into memory that
        // dlclose unmaps.
        base = text != nullptr ? text : "";
        // RegistryPath looks for the root name at the very start, so a leading backslash would
        // send the key under Software/Classes.
        if (!base.empty() && base[0] == '\\')
            base.erase(0, 1);
    }
    dlclose(oem);
    return base;
}

QString RegistryPath(const std::string& keyText)
{
    QString text = QString::fromStdString(keyText);
    const QString root = QString::fromLatin1(kCurrentUser);
    if (text.startsWith(root)) {
        // "HKEY_CURRENT_USER\A\B" becomes "\A\B", then "A\B", and at the end "A/B"; "X\Y" has no
        // root and becomes "Software/Classes/X/Y".
        text = text.mid(root.size());
        if (text.startsWith('\\'))
            text = text.mid(1);
    } else {
        text = "Software/Classes/" + text;
    }
    return text.replace('\\', '/');
}

QString ServerListKey(const std::string& base)
{
    return RegistryPath(base + "\\Settings\\ServerList");
}

int PacketSizeSetting()
{
    unsigned size = 0;
    if (!KvRegistry::GetNumber("Software/Kestrova/Query/Options", "PVAPIPacketSize", size) || size < 16 ||
        size > (16u << 20))
        return kDefaultPacketSize;
    return static_cast<int>(size);
}

bool UsesDbcsFont()
{
    const std::string language = UserLocaleFields().language;
    return language == "zh" || language == "ja" || language == "ko";
}

QString DbcsFontName(const std::string& base)
{
    bool found = false;
    const QString name = KvRegistry::GetString(RegistryPath(base + "\\Settings\\DBCSFont"), "Default", &found);
    return found && !name.isEmpty() ? name : QStringLiteral("System");
}

int DbcsFontSize(const std::string& base)
{
    bool found = false;
    // toInt gives 0 for a text that is no number, which then counts as no size.
    const int size = KvRegistry::GetString(RegistryPath(base + "\\Settings\\DBCSFontSize"), "Default", &found).toInt();
    return found && size > 0 ? size : 0;
}

} // namespace pvapi
