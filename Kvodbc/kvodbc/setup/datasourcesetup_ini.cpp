// Reading and writing a data source's keys through the ODBC installer.
#include "datasourcesetup.h"

#include "languagelibrary.h"
#include "setupkeytable.h"
#include "setupwindows.h"
#include "yini.h"
#include "yrouter.h"
#include "yrouterlist.h"

#include <odbcinst.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kDataSourceFile = "ODBC.INI";  // file text 1
constexpr const char* kDriverFile = "ODBCINST.INI";  // file texts 3 and 38

std::string Profile(const std::string& section, const std::string& key, const std::string& fallback,
                    const char* file)
{
    // The fallback is returned for a missing key; a value has to fit in 1024 bytes with its ending
    // zero.
    char value[1024] = "";
    SQLGetPrivateProfileString(section.c_str(), key.c_str(), fallback.c_str(), value, sizeof value, file);
    return value;
}

// The key names of a section, in file order.
std::vector<std::string> KeysOf(const std::string& section, const char* file)
{
    std::vector<char> list(4096, '\0');
    int n = SQLGetPrivateProfileString(section.c_str(), nullptr, "", list.data(), static_cast<int>(list.size()),
                                       file);
    std::vector<std::string> keys;
    for (int i = 0; i < n && list[i];) {
        keys.emplace_back(&list[i]);
        i += static_cast<int>(keys.back().size()) + 1;
    }
    return keys;
}

// Tells a missing key from an empty one, which Profile with an empty fallback returns alike.
bool HasKey(const std::string& section, const std::string& key)
{
    for (const std::string& found : KeysOf(section, kDataSourceFile))
        if (strcasecmp(found.c_str(), key.c_str()) == 0)
            return true;
    return false;
}

bool SectionHasKeys(const std::string& section, const char* file)
{
    // Only the presence of a first key name matters here, so the list need not fit in the buffer.
    char list[50] = "";
    return SQLGetPrivateProfileString(section.c_str(), nullptr, "", list, sizeof list, file) > 0 && list[0];
}

void ApplyAccessMode(const std::string& accessMode)
{
    // A mode other than text 630 switches the default of key 135 to text 174; a match leaves the
    // default as it stands.
    if (strcasecmp(accessMode.c_str(), LoadDriverText(630).c_str()) != 0)
        SetJournalDefault(174);
}

} // namespace

bool DataSourceSetup::DataSourceExists(const std::string& dataSource) const
{
    return !dataSource.empty() && SectionHasKeys(dataSource, kDataSourceFile);
}

bool DataSourceSetup::DriverSectionExists() const
{
    return !driver.empty() && SectionHasKeys(driver, kDriverFile);
}

bool DataSourceSetup::FirstTimePending() const
{
    // A driver section without this key reads as text 173. Add writes text 174 there before it
    // creates anything, so the first-time path is not offered again.
    return YIsYesText(Profile(driver, LoadDriverText(1070), LoadDriverText(173), kDriverFile).c_str());
}

void DataSourceSetup::ReadDefaults()
{
    // The driver's own section wins when it has keys; otherwise the section named by text 736
    // supplies the defaults.
    std::string section = DriverSectionExists() ? driver : LoadDriverText(736);
    // Has to come before ReadKeys, which asks SetupDefaultOf for the default of key 135 that this
    // call may change.
    ApplyAccessMode(Profile(section, LoadDriverText(480), "", kDriverFile));
    ReadKeys(section.c_str(), kDriverFile, false);
}

void DataSourceSetup::ReadDataSource()
{
    if (name.empty())
        return;
    ApplyAccessMode(Profile(name, LoadDriverText(480), "", kDataSourceFile));
    ReadKeys(name.c_str(), kDataSourceFile, true);
    // Without a log file key the driver logs under its default name; an
    // empty key means no log file.
    if (!HasKey(name, KeyName(512)))
        Value(512) = LoadDriverText(2);
}

void DataSourceSetup::ReadKeys(const char* section, const char* file, bool emptyTakesDefault)
{
    size_t count = 0;
    const SetupKeyRow* rows = SetupKeyTable(&count);
    for (size_t i = 0; i < count; ++i) {
        uint16_t defaultId = SetupDefaultOf(rows[i]);
        std::string fallback = defaultId ? LoadDriverText(defaultId) : std::string();
        std::string value = Profile(section, KeyName(rows[i].keyId), fallback, file);
        // The installer already gave the fallback for a missing key, so this concerns keys present
        // but empty. Key 519 without a value becomes text 16426 when a data source is read, but
        // stays empty when the driver defaults are read.
        Value(rows[i].keyId) = value.empty() && emptyTakesDefault ? fallback : value;
    }
}

// The installer's write starts the section afresh: keys the setup does not
// own (library list, last sign-on values) are carried over.
bool DataSourceSetup::WriteDataSource()
{
    // Checked here as well as in the save steps, because Edit without a window and
    // CreateForSystems come here directly.
    if (!Acceptable())
        return Refuse();
    // Collected before SQLWriteDSNToIni, which clears the section. Keys in the value map are left
    // to WriteKeys, and Driver is written by the installer call itself; the map compares names
    // without regard to case.
    std::vector<std::pair<std::string, std::string>> kept;
    for (const std::string& key : KeysOf(name, kDataSourceFile))
        if (values.find(key) == values.end() && strcasecmp(key.c_str(), "Driver") != 0)
            kept.emplace_back(key, Profile(name, key, "", kDataSourceFile));
    if (!SQLWriteDSNToIni(name.c_str(), driver.c_str()))
        return false;
    WriteKeys();
    for (const auto& [key, value] : kept)
        SQLWritePrivateProfileString(name.c_str(), key.c_str(), value.c_str(), kDataSourceFile);
    return true;
}

void DataSourceSetup::WriteKeys()
{
    size_t count = 0;
    const SetupKeyRow* rows = SetupKeyTable(&count);
    for (size_t i = 0; i < count; ++i) {
        const std::string& key = KeyName(rows[i].keyId);
        const std::string& value = Value(rows[i].keyId);
        // Passing null deletes the key. With empty values, key 530 is written empty and key 532 is
        // removed, as their rows in the key table say.
        bool remove = value.empty() && !rows[i].writeWhenEmpty;
        SQLWritePrivateProfileString(name.c_str(), key.c_str(), remove ? nullptr : value.c_str(), kDataSourceFile);
    }
    // The connection type is also stored driver-wide, where Add picks it up as the default for the
    // next data source.
    SQLWritePrivateProfileString(LoadDriverText(737).c_str(), LoadDriverText(558).c_str(), Value(519).c_str(),
                                 kDriverFile);
}

bool DataSourceSetup::RemoveDataSource(const std::string& dataSource)
{
    if (dataSource.empty())
        return false;
    // The installer call below removes just the data source's own section, so the
    // "DSN;application" sections are deleted first, one for each registered application.
    for (const std::string& application : KeysOf(LoadDriverText(738), kDriverFile))
        SQLWritePrivateProfileString((dataSource + ";" + application).c_str(), nullptr, nullptr, kDataSourceFile);
    return SQLRemoveDSNFromIni(dataSource.c_str());
}

// One data source per system the router knows; false when it lists none.
bool DataSourceSetup::CreateForSystems(const std::string& routerName)
{
    YRouter* router = YRouterList::CreateByName(routerName.c_str());
    // An unknown router counts as listing no systems, so the result is false and Add goes on to
    // Edit.
    int32_t systems = router ? router->ListSystems() : 0;
    for (int32_t i = 0; i < systems; ++i) {
        char system[11] = "";
        router->GetSystemName(i, system, sizeof system);
        name = system;
        // With a window, an existing data source is replaced only after a yes, and is skipped when
        // the question function is not linked. Without a window it is replaced unasked.
        if (DataSourceExists(name) && parent && !(AskToReplaceDataSource && AskToReplaceDataSource(*this, name)))
            continue;
        // Runs for new names too, which clears application sections left under that name; the
        // result does not matter.
        RemoveDataSource(name);
        // FillNewDefaults fills the log file only when it is empty, so without this the second
        // system would log into the first one's file.
        Value(512).clear();
        Value(519) = routerName;
        FillNewDefaults();
        WriteDataSource();
    }
    if (router)
        YRouterList::Destroy(router);
    // True once the router lists a system, even if the user declined each replacement; Add then
    // shows no sheet.
    return systems > 0;
}
