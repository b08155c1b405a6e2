#pragma once
// The OLAP client library as the build plan dialogs use it: its seven calls,
// bound by name from $ARBORPATH/bin/essapin.so (else the program's folder)
// when first needed, so that the editor starts without a client; and the
// readers of the database pairs and object records its lists answer.
#include <EssClientApi.h>
#include <mfc/CString.h>

#include <cstdint>
#include <vector>

// Object types of the lists: rules files, calc scripts, and the mask of
// every data file kind.
enum : std::uint32_t { kEssRulesFiles = 8, kEssCalcScripts = 2, kEssDataFiles = 0x8FC0 };
constexpr std::size_t kEssDatabaseRecordSize = EssLayout::kLoginPair;
constexpr std::size_t kEssObjectRecordSize = 89;

struct EssbaseClient {
  EssStatus (*GetAPIVersion)(std::uint32_t* version);
  EssStatus (*Init)(const EssInitRecord* record, EssHandle* instance);
  EssStatus (*Login)(EssHandle instance, const char* server, const char* user, const char* password,
                     std::uint16_t* count, void** list, EssHandle* context);
  EssStatus (*ListObjects)(EssHandle context, std::uint32_t type, const char* application, const char* database,
                           std::uint16_t* count, void** list);
  EssStatus (*Free)(EssHandle instance, void* pointer);
  EssStatus (*Logout)(EssHandle context);
  EssStatus (*Term)(EssHandle instance);
};

// The bound calls; null, with the library's path and the loader's reason
// shown, when the library or one of its calls is missing.
const EssbaseClient* BindEssbaseClient();
// Where the library is looked for.
CString EssbaseClientPath();

struct EssDatabasePair {
  CString application;
  CString database;
};
struct EssObject {
  CString name;
  std::uint32_t type = 0;
};
// The records of a list, each name read inside its field (a name may fill
// it without a terminator); none for a null list.
std::vector<EssDatabasePair> ReadDatabasePairs(const void* list, std::uint16_t count);
std::vector<EssObject> ReadObjects(const void* list, std::uint16_t count);
