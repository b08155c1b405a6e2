/*
 * Loads and stores the per-application switches of a data source in the installer's two ini files.
 * Reading starts from the data source's own switches, then walks the driver-wide registry of
 * applications and sorts each name by whether its "DSN;application" section holds keys. Writing
 * rebuilds that registry from both lists and drops or fills the sections to match. The default
 * entry goes through the setup's value map rather than a section, so the data source's keys must
 * be written after WriteApplications for it to reach the file.
 */
#include "applicationprofiles.h"

#include "datasourcesetup.h"
#include "languagelibrary.h"

#include <odbcinst.h>
#include <strings.h>

namespace {

constexpr const char* kDataSourceFile = "ODBC.INI";  // file text 1
constexpr const char* kDriverFile = "ODBCINST.INI";  // file text 38
constexpr uint16_t kSwitchKeys[3] = {135, 530, 547};

// A null key makes the installer return the section's key names, each ended by a zero byte. For
// "ab", zero, "cd", zero, the loop starts names at 0 and 3, then stops at the returned length or
// at an empty name.
std::vector<std::string> KeyList(const std::string& section, const char* file)
{
    std::vector<char> list(4096, '\0');
    int n = SQLGetPrivateProfileString(section.c_str(), nullptr, "", list.data(), static_cast<int>(list.size()),
                                       file);
    std::vector<std::string> keys;
    for (int i = 0; i < n && list[i]; i += static_cast<int>(keys.back().size()) + 1)
        keys.emplace_back(&list[i]);
    return keys;
}

std::string Read(const std::string& section, const std::string& key)
{
    char value[1024] = "";
    SQLGetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, kDataSourceFile);
    return value;
}

void Write(const std::string& section, const std::string& key, const char* value, const char* file)
{
    SQLWritePrivateProfileString(section.c_str(), key.c_str(), value, file);
}

bool IsYes(const std::string& value)
{
    // Anything but text 173, an empty value included, counts as off.
    return strcasecmp(value.c_str(), LoadDriverText(173).c_str()) == 0;
}

std::string Word(bool on)
{
    return LoadDriverText(on ? 173 : 174);
}

// A configured application's own section: journals on drop the commitment
// keys, off sets them to none and commit.
void WriteApplicationSection(DataSourceSetup& setup, const SetupApplication& app)
{
    std::string section = setup.name + ";" + app.name;
    Write(section, setup.KeyName(135), Word(app.switches[0]).c_str(), kDataSourceFile);
    // A null value deletes the key, while an empty text keeps the key with nothing in it.
    Write(section, setup.KeyName(481), app.switches[0] ? nullptr : "", kDataSourceFile);
    // The loaded text is a temporary that lives until the end of this call, so its pointer must
    // not be kept in a variable first.
    Write(section, setup.KeyName(483), app.switches[0] ? nullptr : LoadDriverText(640).c_str(), kDataSourceFile);
    Write(section, setup.KeyName(530), Word(app.switches[1]).c_str(), kDataSourceFile);
    Write(section, setup.KeyName(547), Word(app.switches[2]).c_str(), kDataSourceFile);
}

void SetDefaultEntry(DataSourceSetup& setup, const SetupApplication& entry)
{
    setup.Value(135) = Word(entry.switches[0]);
    // With journals on, keys 481 and 483 keep the values the setup already has; an application's
    // section loses them instead.
    if (!entry.switches[0]) {
        setup.Value(481).clear();
        setup.Value(483) = LoadDriverText(640);
    }
    setup.Value(530) = Word(entry.switches[1]);
    setup.Value(547) = Word(entry.switches[2]);
}

} // namespace

SetupApplications ReadApplications(DataSourceSetup& setup)
{
    SetupApplications lists;
    SetupApplication defaults{LoadDriverText(653), {}};
    for (int i = 0; i < 3; ++i)
        defaults.switches[i] = IsYes(setup.Value(kSwitchKeys[i]));
    lists.configured.push_back(defaults);
    for (const std::string& name : KeyList(LoadDriverText(738), kDriverFile)) {
        std::string section = setup.name + ";" + name;
        // Without a data source name the section would be ";application", so every registered
        // application then counts as unconfigured.
        if (setup.name.empty() || KeyList(section, kDataSourceFile).empty()) {
            lists.others.push_back(name);
            continue;
        }
        // Starting from the default switches lets a missing or empty key inherit: a section
        // holding only key 530 takes its first and third switch from the default entry.
        SetupApplication app{name, defaults.switches};
        for (int i = 0; i < 3; ++i) {
            std::string value = Read(section, setup.KeyName(kSwitchKeys[i]));
            if (!value.empty())
                app.switches[i] = IsYes(value);
        }
        lists.configured.push_back(app);
    }
    return lists;
}

void WriteApplications(DataSourceSetup& setup, const SetupApplications& lists)
{
    std::string registry = LoadDriverText(738), installed = LoadDriverText(654);
    // A null key removes the whole section, so an application in neither list disappears from the
    // registry.
    SQLWritePrivateProfileString(registry.c_str(), nullptr, nullptr, kDriverFile);
    for (const std::string& name : lists.others) {
        Write(registry, name, installed.c_str(), kDriverFile);
        // Removing the section is what makes ReadApplications list the name under others again.
        SQLWritePrivateProfileString((setup.name + ";" + name).c_str(), nullptr, nullptr, kDataSourceFile);
    }
    for (size_t i = 0; i < lists.configured.size(); ++i) {
        // Position, not name, marks the default entry, so it has to stay first; its name is never
        // written to the registry.
        if (i == 0) {
            SetDefaultEntry(setup, lists.configured[i]);
            continue;
        }
        Write(registry, lists.configured[i].name, installed.c_str(), kDriverFile);
        WriteApplicationSection(setup, lists.configured[i]);
    }
}
