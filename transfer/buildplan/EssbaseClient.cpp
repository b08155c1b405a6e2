/*
 * Loads the OLAP client library at run time and turns the raw lists it answers into vectors.
 * BindEssbaseClient fills one static table of function pointers and hands out its address; the
 * library stays open, because the pointers lead into it. The readers step through records of fixed
 * size and copy what they need, so a list can be freed once read.
 */
#include "EssbaseClient.h"

#include <mfc/KvHooks.h>

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

constexpr std::size_t kObjectName = 9;

CString Field(const char* at, std::size_t size) { return CString(std::string(at, strnlen(at, size)).c_str()); }

template <class F>
bool Take(void* library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  return slot != nullptr;
}

}  // namespace

CString EssbaseClientPath() {
  if (const char* folder = std::getenv("ARBORPATH")) return CString(folder) + "/bin/essapin.so";
  return CString(QCoreApplication::applicationDirPath().toUtf8().constData()) + "/essapin.so";
}

const EssbaseClient* BindEssbaseClient() {
  static EssbaseClient client{};
  static bool bound = false;
  // Set only after a full success, so a failed attempt is tried again on the next call.
  if (bound) return &client;
  const CString path = EssbaseClientPath();
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  const char* reason = library ? nullptr : dlerror();
  // The chain stops at the first name not found, so dlerror() below speaks of that one. It is read
  // before dlclose, which may replace the message.
  if (library && !(Take(library, "EssGetAPIVersion", client.GetAPIVersion) && Take(library, "EssInit", client.Init) &&
                   Take(library, "EssLogin", client.Login) && Take(library, "EssListObjects", client.ListObjects) &&
                   Take(library, "EssFree", client.Free) && Take(library, "EssLogout", client.Logout) &&
                   Take(library, "EssTerm", client.Term))) {
    reason = dlerror();
    dlclose(library);
    library = nullptr;
  }
  if (!library) {
    AfxMessageBox(path + "\n" + (reason ? reason : ""), MB_OK | MB_ICONSTOP);
    return nullptr;
  }
  bound = true;
  return &client;
}

std::vector<EssDatabasePair> ReadDatabasePairs(const void* list, std::uint16_t count) {
  std::vector<EssDatabasePair> pairs;
  const auto* record = static_cast<const char*>(list);
  for (std::uint16_t i = 0; record && i < count; ++i, record += kEssDatabaseRecordSize)
    pairs.push_back({Field(record, EssLayout::kAppName), Field(record + EssLayout::kAppName, EssLayout::kDbName)});
  return pairs;
}

std::vector<EssObject> ReadObjects(const void* list, std::uint16_t count) {
  std::vector<EssObject> objects;
  const auto* record = static_cast<const char*>(list);
  for (std::uint16_t i = 0; record && i < count; ++i, record += kEssObjectRecordSize) {
    EssObject object{Field(record, kObjectName), 0};
    // Copied bytewise because the type sits at offset 9, which is not aligned for a 32-bit read.
    std::memcpy(&object.type, record + kObjectName, sizeof object.type);
    objects.push_back(object);
  }
  return objects;
}
