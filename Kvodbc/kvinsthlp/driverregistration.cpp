/*
 * Puts the driver's entries into odbcinst.ini through unixODBC's installer library and leaves
 * values that are already right unwritten. RegisterDriver builds the wanted values, checks that
 * the driver file can be read, and then either installs a fresh section or compares key by key.
 * The other two entry points write one value through the same helper. On failure a function
 * returns false and leaves one line of text in the caller's error string.
 */
#include "driverregistration.h"

#include <odbcinst.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kDriverSection = "Kestrova ODBC";
constexpr const char* kDbcsSection = "Kestrova_DBCS";
constexpr const char* kOptionsSection = "Kestrova Options";
constexpr const char* kInstFile = "ODBCINST.INI";

using Values = std::vector<std::pair<std::string, std::string>>;

std::string InstallerErrorText()
{
    DWORD code = 0;
    char text[SQL_MAX_MESSAGE_LENGTH] = "";
    WORD length = 0;
    if (SQLInstallerError(1, &code, text, sizeof text, &length) != SQL_SUCCESS || !text[0])
        return "the installer library gave no reason";
    return text;
}

// A missing section, a missing key and an empty value look alike here: the result is an empty
// string. RegisterDriver and RegisterDbcsSection take that as "not set yet".
std::string ReadValue(const char* section, const char* key)
{
    char value[1024] = "";
    SQLGetPrivateProfileString(section, key, "", value, sizeof value, kInstFile);
    return value;
}

// The Driver entry must stay first, because RegisterDriver takes its path from the front of the
// list.
Values DriverValues(const std::string& folder)
{
    std::string base = folder.back() == '/' ? folder : folder + '/';
    Values values{{"Driver", base + "KVODBC.so"}};
    if (access((base + "KVODBCDLG.so").c_str(), R_OK) == 0)
        values.emplace_back("Setup", base + "KVODBCDLG.so");
    // Parked host connections live in the loaded driver: keep it loaded.
    values.emplace_back("DontDLClose", "1");
    return values;
}

// The first registration goes through SQLInstallDriverEx; later ones change
// only differing values, so the usage count does not grow with every run.
bool InstallDriver(const Values& values, std::string& error)
{
    // The installer wants one block of NUL-separated strings closed by an empty one: the name,
    // then "Driver=/opt/k/KVODBC.so" and the other pairs. The NUL is added as a char, since a "\0"
    // literal would append nothing.
    std::string attributes = std::string(kDriverSection) + '\0';
    for (const auto& [key, value] : values)
        attributes += key + '=' + value + '\0';
    attributes += '\0';
    char path[1024];
    WORD length = 0;
    DWORD usage = 0;
    if (SQLInstallDriverEx(attributes.c_str(), nullptr, path, sizeof path, &length, ODBC_INSTALL_COMPLETE, &usage))
        return true;
    error = std::string("could not register the driver \"") + kDriverSection + "\": " + InstallerErrorText();
    return false;
}

bool WriteValue(const char* section, const std::string& key, const std::string& value, std::string& error)
{
    if (ReadValue(section, key.c_str()) == value)
        return true;
    if (SQLWritePrivateProfileString(section, key.c_str(), value.c_str(), kInstFile))
        return true;
    error = "could not write " + key + " in [" + section + "]: " + InstallerErrorText();
    return false;
}

} // namespace

bool RegisterDriver(const std::string& folder, std::string& error)
{
    Values values = DriverValues(folder);
    // Tested before the first write, so a missing driver leaves odbcinst.ini as it was.
    if (access(values.front().second.c_str(), R_OK) != 0) {
        error = "the driver " + values.front().second + " cannot be read";
        return false;
    }
    if (ReadValue(kDriverSection, "Driver").empty())
        return InstallDriver(values, error);
    // Stops at the first failure; values written before it stay.
    for (const auto& [key, value] : values)
        if (!WriteValue(kDriverSection, key, value, error))
            return false;
    return true;
}

bool RegisterDbcsSection(std::string& error)
{
    // 0 lets the driver choose the host CCSID by the PC's code page.
    if (!ReadValue(kDbcsSection, "DBCSHostCCSID").empty())
        return true;
    return WriteValue(kDbcsSection, "DBCSHostCCSID", "0", error);
}

bool WriteCatalogFilePath(const std::string& folder, std::string& error)
{
    return WriteValue(kOptionsSection, "CatalogFilePath", folder, error);
}
