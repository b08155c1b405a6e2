/*
 * Keeps logins in two places: a map in memory with user and password, and registry values with
 * servers and users only. RecordLogin feeds both, FindCachedLogin reads the map alone, and the
 * server functions work on the registry. Clearing the cache therefore leaves the list of known
 * servers intact.
 */
#include "EssSavedLogins.h"

#include <KvProfile.h>

#include <QByteArray>
#include <QString>

#include <map>
#include <string>

namespace {

// A value or value name longer than the client's buffer reads as missing.
constexpr int kMaxValueBytes = 260;

// Server name to "user<tab>password"; process-wide, never written anywhere.
std::map<std::string, std::string>& Cache()
{
    static std::map<std::string, std::string> cache;
    return cache;
}

QString FromUtf8(const char* text) { return QString::fromUtf8(text != nullptr ? text : ""); }

// A server name is one value name: "/" and "\" would otherwise open sub keys.
QString EncodeName(const char* name)
{
    QString encoded = FromUtf8(name);
    // The percent sign must go first, or it would escape the escapes just written. "a/b%" becomes
    // "a%2Fb%25".
    encoded.replace("%", "%25").replace("/", "%2F").replace("\\", "%5C");
    return encoded;
}

QString DecodeName(QString name)
{
    // The reverse order of EncodeName, with the percent sign last. A server named "%2F" is stored
    // as "%252F" and comes back as "%2F"; undoing "%25" first would turn it into "/".
    return name.replace("%5C", "\\").replace("%2F", "/").replace("%25", "%");
}

CString ToCString(const QString& text) { return CString(text.toUtf8().constData()); }

// Only a text value within the buffer counts; anything else is empty.
CString ReadValue(const char* key, const QString& name)
{
    auto settings = KvRegistry::Open();
    const QVariant data = settings->value(QString::fromLatin1(key) + '/' + name);
    if (data.typeId() != QMetaType::QString)
        return CString();
    const QByteArray bytes = data.toString().toUtf8();
    // The limit counts UTF-8 bytes, not characters, so 259 bytes is the longest value returned. A
    // longer one is dropped whole rather than cut.
    return bytes.size() < kMaxValueBytes ? CString(bytes.constData()) : CString();
}

void WriteValues(const char* key, std::initializer_list<std::pair<QString, QString>> values)
{
    auto settings = KvRegistry::Open();
    for (const auto& [name, data] : values)
        settings->setValue(QString::fromLatin1(key) + '/' + name, data);
    settings->sync();
}

} // namespace

namespace EssSavedLogins {

const char* const kServerListKey = "Software/Kestrova/Query/EssRpt/ServerList";
const char* const kLastSettingsKey = "Software/Kestrova/Query/EssRpt/LastSettings";

void RecordLogin(const char* server, const char* user, const char* password)
{
    const std::string name = server != nullptr ? server : "";
    Cache()[name] = std::string(user != nullptr ? user : "") + '\t' + (password != nullptr ? password : "");
    WriteValues(kLastSettingsKey, {{"LastServer", FromUtf8(server)}, {"LastUserID", FromUtf8(user)}});
    WriteValues(kServerListKey, {{EncodeName(server), FromUtf8(user)}});
}

bool FindCachedLogin(const char* server, CString& user, CString& password)
{
    user.Empty();
    password.Empty();
    const auto found = Cache().find(server != nullptr ? server : "");
    if (found == Cache().end())
        return false;
    // RecordLogin puts one tab between user and password. Splitting at the first tab lets the
    // password contain tabs of its own.
    const std::size_t tab = found->second.find('\t');
    user = found->second.substr(0, tab).c_str();
    if (tab != std::string::npos)
        password = found->second.substr(tab + 1).c_str();
    // An entry without a user counts as not found, even though the password output may have been
    // filled.
    return !user.IsEmpty();
}

void ForgetCachedLogin(const char* server) { Cache().erase(server != nullptr ? server : ""); }

void ClearCache() { Cache().clear(); }

void GetKnownServers(CStringArray& servers)
{
    servers.RemoveAll();
    auto settings = KvRegistry::Open();
    settings->beginGroup(kServerListKey);
    for (const QString& name : settings->childKeys()) {
        const QString server = DecodeName(name);
        // The decoded name is measured, not the stored one, whose escapes make it longer.
        if (server.toUtf8().size() < kMaxValueBytes)
            servers.Add(ToCString(server));
    }
}

CString GetLastServer() { return ReadValue(kLastSettingsKey, "LastServer"); }

CString GetUserForServer(const char* server)
{
    const CString user = ReadValue(kServerListKey, EncodeName(server));
    // A server without a usable entry falls back to the last user recorded for any server.
    return !user.IsEmpty() ? user : ReadValue(kLastSettingsKey, "LastUserID");
}

void RemoveKnownServer(const char* server)
{
    auto settings = KvRegistry::Open();
    settings->remove(QString::fromLatin1(kServerListKey) + '/' + EncodeName(server));
    settings->sync();
}

} // namespace EssSavedLogins
