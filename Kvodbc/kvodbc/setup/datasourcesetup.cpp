#include "datasourcesetup.h"

#include "languagelibrary.h"
#include "setupkeytable.h"
#include "setupwindows.h"
#include "userfolders.h"

#include <cctype>
#include <cstring>
#include <odbcinst.h>

namespace {

constexpr const char* kDriverFile = "ODBCINST.INI";  // file texts 3 and 38

SheetEnd EditInSheet(DataSourceSetup& setup, const std::function<SaveEnd()>& save)
{
    if (!setup.parent || !EditDataSourceInSheet)
        return SheetEnd::NotShown;
    return EditDataSourceInSheet(setup, save);
}

bool ConfirmReplace(DataSourceSetup& setup)
{
    return AskToReplaceDataSource && AskToReplaceDataSource(setup, setup.name);
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

bool DataSourceSetup::Run(void* parentWindow, int request, const char* driverName, const char* attributes,
                          const std::string& folder)
{
    bool noAttributes = !attributes || !*attributes;
    if (!parentWindow && noAttributes)
        return false;
    parent = parentWindow;
    driver = driverName ? driverName : "";
    driverFolder = folder;
    helpFile = folder + "KVSETUP.HLP";
    BuildKeyNames();
    ParseAttributes(attributes, true);
    previousName = name;
    if (request == kConfigure && (name.empty() || !DataSourceExists(name)))
        request = kAdd;
    switch (request) {
    case kAdd: return Add(attributes);
    case kConfigure: return Configure(attributes);
    case kRemove: return DataSourceExists(name) && RemoveDataSource(name);
    default: return false;
    }
}

// The explicit attributes come after the driver-wide default connection
// type, so that a type the request names is the one written.
bool DataSourceSetup::Add(const char* attributes)
{
    bool firstTime = FirstTimePending();
    ReadDefaults();
    char type[256] = "";
    SQLGetPrivateProfileString(LoadDriverText(737).c_str(), LoadDriverText(558).c_str(), "", type, sizeof type,
                               kDriverFile);
    if (type[0])
        Value(519) = type;
    ParseAttributes(attributes, false);
    if (firstTime) {
        SQLWritePrivateProfileString(driver.c_str(), LoadDriverText(1070).c_str(), LoadDriverText(174).c_str(),
                                     kDriverFile);
        if (CreateForSystems(LoadDriverText(16430)))
            return true;
    }
    return Edit([this] { return SaveAdded(); });
}

bool DataSourceSetup::Configure(const char* attributes)
{
    ReadDataSource();
    ParseAttributes(attributes, false);
    return Edit([this] { return SaveConfigured(); });
}

// With a window the sheet saves on OK and stays open while saving fails;
// without one the request's values are written at once.
bool DataSourceSetup::Edit(const std::function<SaveEnd()>& save)
{
    switch (EditInSheet(*this, save)) {
    case SheetEnd::NotShown: return WriteDataSource();
    case SheetEnd::Declined: return false;
    default: return true;
    }
}

// The name is checked before anything is removed, so that a refused write
// never loses the data source it was to replace.
SaveEnd DataSourceSetup::SaveAdded()
{
    if (!Acceptable()) {
        Refuse();
        return SaveEnd::Failed;
    }
    if (DataSourceExists(name)) {
        if (!ConfirmReplace(*this))
            return SaveEnd::Declined;
        RemoveDataSource(name);
    }
    WriteApplications();
    return WriteDataSource() ? SaveEnd::Saved : SaveEnd::Failed;
}

SaveEnd DataSourceSetup::SaveConfigured()
{
    if (!Acceptable()) {
        Refuse();
        return SaveEnd::Failed;
    }
    if (name != previousName && !previousName.empty())
        RemoveDataSource(previousName);
    WriteApplications();
    return WriteDataSource() ? SaveEnd::Saved : SaveEnd::Failed;
}

void DataSourceSetup::WriteApplications()
{
    if (writeApplications)
        writeApplications(*this);
}

void DataSourceSetup::ParseAttributes(const char* attributes, bool dsnOnly)
{
    std::string dsnKey = LoadDriverText(14);
    for (const char* p = attributes; p && *p; p += std::strlen(p) + 1) {
        const char* equals = std::strchr(p, '=');
        if (!equals)
            continue;
        std::string key(p, equals), value(equals + 1);
        if (HasLineBreak(key) || HasLineBreak(value)) {
            // A line break would start a new key or section in the ini file.
            refused_ = true;
            continue;
        }
        if (strcasecmp(key.c_str(), dsnKey.c_str()) == 0) {
            name = value;
            if (dsnOnly)
                return;
        } else if (!dsnOnly) {
            values[key] = value;
        }
    }
}

std::string DataSourceSetup::DefaultLogFile() const
{
    std::string base = name.substr(0, name.find_first_of(" :./\\><")).substr(0, 8) + LoadDriverText(4);
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return UserStateFolder() + base;
}

void DataSourceSetup::FillNewDefaults()
{
    if (Value(493).empty())
        Value(493) = driver;
    Value(495) = name;
    if (Value(512).empty())
        Value(512) = DefaultLogFile();
}

std::string& DataSourceSetup::Value(uint16_t keyId)
{
    return values[KeyName(keyId)];
}

const std::string& DataSourceSetup::KeyName(uint16_t keyId) const
{
    static const std::string none;
    auto it = keyNames_.find(keyId);
    return it == keyNames_.end() ? none : it->second;
}

void DataSourceSetup::BuildKeyNames()
{
    size_t count = 0;
    const SetupKeyRow* rows = SetupKeyTable(&count);
    for (size_t i = 0; i < count; ++i) {
        keyNames_[rows[i].keyId] = LoadDriverText(rows[i].keyId);
        values[keyNames_[rows[i].keyId]] = "";
    }
}

bool DataSourceSetup::Refuse() const
{
    SQLPostInstallerError(ODBC_ERROR_INVALID_KEYWORD_VALUE, LoadDriverText(693).c_str());
    return false;
}

// Nothing that would break the ini file's lines or sections is written, nor
// a name the installer would refuse (too long, or with its reserved characters).
bool DataSourceSetup::Acceptable() const
{
    return !refused_ && !name.empty() && name.find_first_of("[]=;\r\n") == std::string::npos &&
           SQLValidDSN(name.c_str());
}
