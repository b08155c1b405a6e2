// DataSourceSetup: the worker behind ConfigDSN. It adds, configures and
// removes a data source of the driver in the installer's ini files, from
// the request's attributes or through the setup pages when they are shown.
#pragma once

#include "setupwindows.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <strings.h>

struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

class DataSourceSetup {
public:
    enum Request { kAdd = 1, kConfigure = 2, kRemove = 3 };

    // The ConfigDSN request; false when it was refused or failed.
    bool Run(void* parentWindow, int request, const char* driverName, const char* attributes,
             const std::string& folder);

    // key=value texts, each ended by a zero byte, the list by an empty text.
    // dsnOnly: only the first DSN key is read, into the name.
    void ParseAttributes(const char* attributes, bool dsnOnly);
    void ReadDefaults();
    void ReadDataSource();
    bool WriteDataSource();
    bool RemoveDataSource(const std::string& dataSource);
    void FillNewDefaults();
    bool CreateForSystems(const std::string& routerName);
    bool DataSourceExists(const std::string& dataSource) const;
    bool DriverSectionExists() const;
    bool FirstTimePending() const;
    // The user's state folder, then the name cut at " :./\><" to 8
    // characters and the log extension, upper-cased.
    std::string DefaultLogFile() const;

    // The value of a key by its text id (made empty when missing).
    std::string& Value(uint16_t keyId);
    const std::string& KeyName(uint16_t keyId) const;

    // What the setup pages read and change.
    std::string name;
    std::string previousName;
    std::string driver;
    std::string driverFolder;
    std::string helpFile;
    void* parent = nullptr;
    std::map<std::string, std::string, NoCaseLess> values;
    // Set by the pages on OK: writes their application lists under the
    // current name, once a data source it replaces is gone.
    std::function<void(DataSourceSetup&)> writeApplications;

private:
    bool Add(const char* attributes);
    bool Configure(const char* attributes);
    bool Edit(const std::function<SaveEnd()>& save);
    SaveEnd SaveAdded();
    SaveEnd SaveConfigured();
    bool Acceptable() const;
    // Tells the installer why the request was refused; false.
    bool Refuse() const;
    void BuildKeyNames();
    void ReadKeys(const char* section, const char* file, bool emptyTakesDefault);
    void WriteKeys();
    bool WriteNamedDataSource();
    void WriteApplications();

    std::map<uint16_t, std::string> keyNames_;
    bool refused_ = false;
};
