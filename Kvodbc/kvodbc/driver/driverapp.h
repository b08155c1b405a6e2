// DriverApp: what the driver sets up once per process when it is loaded
// (language library, default translator, connection registry, driver-wide
// settings, workstation id) and takes down when it is unloaded.
#pragma once

#include "ystring.h"

#include <string>

class ConnectionRegistry;
class LanguageLibrary;
class SharedBlock;
class YEnv;
class YXlate;

// 0 ready; 1 no language library; 2 DBCS system without a DBCS converter;
// 3 the shared block or its lock cannot be had.
enum DriverStatus { kDriverReady = 0, kNoLanguageLibrary = 1, kNoDbcsConverter = 2, kNoSharedBlock = 3 };

struct DriverSettings {
    bool cachingOff = false;
    uint32_t catalogMaxSize = 4000000;
    std::string catalogPath;  // CatalogFilePath, ending in '/'; empty: the user's cache folder
};

class DriverApp {
public:
    static DriverApp& Instance();

    bool InitInstance();
    void ExitInstance();
    // Reports why the driver cannot be used: without an environment on
    // stderr, with one as a queued diagnostic.
    bool CheckReady(YEnv* environment);

    std::string driverFolder;
    YString workstationId;
    DriverStatus status = kDriverReady;
    DriverSettings settings;
    ConnectionRegistry* registry = nullptr;
    bool firstInstance = true;

private:
    void ReadDriverSettings();
    void SetUpWorkstationId();

    LanguageLibrary* language_ = nullptr;
    YXlate* translator_ = nullptr;
    SharedBlock* shared_ = nullptr;
    std::string sharedError_;
    bool started_ = false;
};

// The language code of the user's locale in the catalogue's three letters
// ("ENU" when it cannot be had).
std::string LocaleLanguageCode();
