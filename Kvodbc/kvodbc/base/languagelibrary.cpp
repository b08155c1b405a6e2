/*
 * Binds a text module with dlopen and answers look-ups through function pointers taken from it;
 * one current instance serves the whole process. Load sets the handle and pointers together and
 * Unload clears them together, so a look-up on an unloaded object gives null instead of a call
 * into an unmapped module. GetLanguageLibrary loads the English module at first need, and
 * SetLanguageLibrary replaces or removes the catalogue. LoadDriverString and LoadDriverText copy
 * from whichever is current.
 */
#include "languagelibrary.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <mutex>

LanguageLibrary::~LanguageLibrary() { Unload(); }

bool LanguageLibrary::Load(const std::string& path)
{
    // Done first, so a failed Load leaves the object empty and not bound to the earlier module.
    Unload();
    // An absolute path only: a bare name would let dlopen search elsewhere.
    if (path.empty() || path[0] != '/')
        return false;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    auto text = reinterpret_cast<const char* (*)(int)>(dlsym(handle, "KvoCatalogueText"));
    auto resource = reinterpret_cast<const unsigned char* (*)(const char*, int, int*)>(
        dlsym(handle, "KvoCatalogueResource"));
    // Only the text function is required. The other two may be null, and their look-ups then
    // return null.
    if (!text) {
        dlclose(handle);
        return false;
    }
    handle_ = handle;
    text_ = text;
    dialogText_ = reinterpret_cast<const char* (*)(unsigned, unsigned)>(dlsym(handle, "KvoCatalogueDialogText"));
    resource_ = resource;
    return true;
}

bool LanguageLibrary::LoadBesideDriver(const char* languageCode)
{
    std::string folder = DriverFolder();
    if (folder.empty())
        return false;
    // The code becomes part of a file name, so it must be three characters without a slash: "DEU"
    // gives KVO32DEU.so. Otherwise, or when that module fails to load, English is used.
    if (languageCode && std::strlen(languageCode) == 3 && std::strchr(languageCode, '/') == nullptr &&
        Load(folder + "KVO32" + languageCode + ".so"))
        return true;
    return Load(folder + "KVO32ENU.so");
}

void LanguageLibrary::Unload()
{
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
    text_ = nullptr;
    resource_ = nullptr;
    dialogText_ = nullptr;
}

const char* LanguageLibrary::Text(int32_t id) const { return text_ ? text_(id) : nullptr; }

const char* LanguageLibrary::DialogText(uint32_t templateId, uint32_t controlId) const
{
    return dialogText_ ? dialogText_(templateId, controlId) : nullptr;
}

const unsigned char* LanguageLibrary::Resource(const char* type, int32_t id, int32_t* size) const
{
    int n = 0;
    const unsigned char* data = resource_ && type ? resource_(type, id, &n) : nullptr;
    if (size)
        *size = data ? n : 0;
    return data;
}

std::string LanguageLibrary::DriverFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&LanguageLibrary::DriverFolder), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    if (path.empty() || path[0] != '/') {
        // The main program reports its name as invoked; resolve it.
        char resolved[4096];
        if (!realpath(info.dli_fname, resolved))
            return {};
        path = resolved;
    }
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {
// Every reply's texts look the catalogue up: the pointer is read without a
// lock, and only the first look-up or an install takes g_libraryLock.
std::mutex g_libraryLock;
std::atomic<LanguageLibrary*> g_library{nullptr};
std::atomic<bool> g_defaultTried{false};
} // namespace

LanguageLibrary* GetLanguageLibrary()
{
    // The flag is stored after the pointer, and this acquire pairs with that release, so a thread
    // that sees the flag set also sees the pointer. Null with the flag set means there is no
    // catalogue.
    if (g_defaultTried.load(std::memory_order_acquire))
        return g_library.load(std::memory_order_acquire);
    std::lock_guard<std::mutex> lock(g_libraryLock);
    if (!g_defaultTried.load(std::memory_order_relaxed)) {
        // Kept for the life of the process, like the driver's own catalogue.
        static LanguageLibrary english;
        if (english.LoadBesideDriver("ENU"))
            g_library.store(&english, std::memory_order_release);
        // Set even when the load failed, so a missing module is not looked for again on later
        // calls.
        g_defaultTried.store(true, std::memory_order_release);
    }
    return g_library.load(std::memory_order_acquire);
}

// Setting the flag as well keeps a later GetLanguageLibrary from loading English over the choice,
// even when the argument is null. The replaced catalogue is not deleted.
void SetLanguageLibrary(LanguageLibrary* library)
{
    std::lock_guard<std::mutex> lock(g_libraryLock);
    g_library.store(library, std::memory_order_release);
    g_defaultTried.store(true, std::memory_order_release);
}

int32_t LoadDriverString(int32_t id, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    LanguageLibrary* library = GetLanguageLibrary();
    const char* text = library ? library->Text(id) : nullptr;
    if (!text)
        return 0;
    // Room is kept for the NUL: a size of 10 copies at most 9 bytes.
    size_t n = strnlen(text, size_t(size) - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

std::string LoadDriverText(int32_t id)
{
    char text[256];
    LoadDriverString(id, text, sizeof text);
    return text;
}
