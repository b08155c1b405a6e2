// The installer's entry points: data sources of the driver in odbc.ini.
#include "bridge.h"
#include "connstr.h"

#include <odbcinst.h>

#include <unistd.h>

#include <climits>
#include <cstring>

using namespace kvojdbc;

namespace {

// Adds, edits and removes data sources in odbc.ini when the ODBC installer asks for it. ConfigDSN
// takes the attribute list, a run of NUL-ended texts closed by one more NUL, and branches on the
// request. A removal needs only the data source name, while adding and editing start the Java VM
// and let askAndWrite get the values from the Java peer. Both that path and ConfigDriver end in
// writeDataSource, which checks the values before the first write.
std::string_view attributeList(LPCSTR attrs)
{
    if (!attrs)
        return {};
    std::size_t n = 0;
    // Stops at the first of two NULs in a row. For "DSN=a" and its two NULs n ends at 5 and the
    // view is 6 long, so the last text keeps its own NUL.
    while (attrs[n] || attrs[n + 1])
        ++n;
    return std::string_view(attrs, attrs[0] ? n + 1 : 0);
}

// Values that would add lines of their own to odbc.ini are refused.
bool writeDataSource(bool window, const std::string& name, const std::string& url, const std::string& description)
{
    if (!iniSafeSectionName(name) || !iniSafeValue(url) || !iniSafeValue(description)) {
        setupMessage(window, "The data source is not written: its name or a value holds a character odbc.ini cannot keep.");
        return false;
    }
    // The section is written before its entries, and && stops at the first failure.
    bool ok = SQLWriteDSNToIni(name.c_str(), kDriverName) &&
              SQLWritePrivateProfileString(name.c_str(), "URL", url.c_str(), "ODBC.INI") &&
              SQLWritePrivateProfileString(name.c_str(), "Description", description.c_str(), "ODBC.INI");
    // A partly written data source is taken out again as a whole.
    if (!ok)
        SQLRemoveDSNFromIni(name.c_str());
    return ok;
}

BOOL askAndWrite(Call& c, bool window, std::string name, std::string url, std::string description)
{
    JNIEnv* env = c.env;
    jobjectArray n = c.strings1(), u = c.strings1(), d = c.strings1();
    // A failed allocation leaves a Java exception pending, which must be cleared before returning
    // to the installer.
    if (!n || !u || !d)
        return env->ExceptionClear(), 0;
    // An empty name means a new data source, so there are no old values to offer.
    if (!name.empty()) {
        env->SetObjectArrayElement(n, 0, c.str(name));
        env->SetObjectArrayElement(u, 0, c.str(url));
        env->SetObjectArrayElement(d, 0, c.str(description));
    }
    bool ok = false;
    jint answer = c.callI({SQL_HANDLE_ENV, nullptr}, c.rec->setupPeer, M_addDSN, &ok, n, u, d);
    // An answer of 0 ends the call with nothing written, just as a failed Java call does.
    if (!ok || answer == 0)
        return 0;
    auto element = [&](jobjectArray a) { return static_cast<jstring>(env->GetObjectArrayElement(a, 0)); };
    jstring jn = element(n), ju = element(u);
    if (!jn || !ju)
        return 0;
    return writeDataSource(window, c.text(jn), c.text(ju), c.text(element(d)));
}

bool readEntry(const std::string& dsn, const char* entry, std::string& out)
{
    char buf[1000] = {};
    int n = SQLGetPrivateProfileString(dsn.c_str(), entry, "", buf, sizeof buf, "ODBC.INI");
    // Only a negative count is a failure; an absent entry yields the "" default.
    if (n < 0) {
        SQLPostInstallerError(0, formatMessage("Unable to read profile string: dsn = '%s', entry name = '%s', filename = '%s'",
                                               {dsn.c_str(), entry, "ODBC.INI"}).c_str());
        return false;
    }
    out.assign(buf, static_cast<std::size_t>(n));
    return true;
}

} // namespace

KVOJDBC_EXPORT BOOL INSTAPI ConfigDSN(HWND parent, WORD request, LPCSTR, LPCSTR attrs)
{
    bool window = parent != nullptr;
    Call c;
    std::string_view list = attributeList(attrs);
    std::vector<std::string_view> texts = attributeTexts(list);
    std::string first = texts.empty() ? std::string() : std::string(texts.front());
    // Handled before the VM is started, so a data source can be removed without Java.
    if (request == ODBC_REMOVE_DSN) {
        auto dsn = dsnFromAttributes(list);
        if (!dsn) {
            SQLPostInstallerError(0, formatMessage("The attribute-string received by removeDSN ('%s') does not contain a DSN attribute. This is an error.",
                                                   {first.c_str()}).c_str());
            return 0;
        }
        return SQLRemoveDSNFromIni(dsn->c_str());
    }
    if (request != ODBC_ADD_DSN && request != ODBC_CONFIG_DSN) {
        setupMessage(window, "ConfigDSN received an invalid fRequest value.");
        return 0;
    }
    EnvRecord* rec = ensureEnvRecord(false);
    // askAndWrite reads setupPeer through c.rec, so the record has to be set before it runs.
    c.rec = rec;
    if (startVm(rec, window) != 0)
        return 0;
    if (!c.ready())
        return 0;
    if (request == ODBC_ADD_DSN)
        return askAndWrite(c, window, {}, {}, {});
    auto dsn = dsnFromAttributes(list);
    if (!dsn) {
        SQLPostInstallerError(0, formatMessage("The attribute-string received by configDSN ('%s') does not contain a DSN attribute. This is an error.",
                                               {first.c_str()}).c_str());
        return 0;
    }
    // The stored values are read first so that the Java side starts from them.
    std::string url, description;
    if (!readEntry(*dsn, "URL", url) || !readEntry(*dsn, "Description", description))
        return 0;
    return askAndWrite(c, window, *dsn, url, description);
}

KVOJDBC_EXPORT BOOL INSTAPI ConfigDriver(HWND parent, WORD, LPCSTR, LPCSTR, LPSTR, WORD, WORD*)
{
    Call c;
    char host[HOST_NAME_MAX + 1] = "localhost";
    return writeDataSource(parent != nullptr, kDriverName, "jdbc:kestrovacorp://" + std::string(host) + ";isODBC=YES;translate binary=true", "");
}

KVOJDBC_EXPORT BOOL INSTAPI ConfigTranslator(HWND, DWORD*) { return 1; }
