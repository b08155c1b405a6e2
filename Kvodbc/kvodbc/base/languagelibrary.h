// The driver's text catalogue: a module named "KVO32" + language code +
// ".so" in the driver's own folder, bound with dlopen (never the search
// path). Every driver text, SQLSTATE and default code table comes from it.
#pragma once

#include <cstdint>
#include <string>

class LanguageLibrary {
public:
    LanguageLibrary() = default;
    ~LanguageLibrary();
    LanguageLibrary(const LanguageLibrary&) = delete;
    LanguageLibrary& operator=(const LanguageLibrary&) = delete;

    // Loads the module at this path; unloads a previous one first.
    bool Load(const std::string& path);
    // "KVO32" + code + ".so" beside the driver, else "KVO32ENU.so".
    bool LoadBesideDriver(const char* languageCode);
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }

    // The text of an id, or null when the catalogue has none.
    const char* Text(int32_t id) const;
    // A connect dialog's caption (control 0) or control text, or null.
    const char* DialogText(uint32_t templateId, uint32_t controlId) const;
    // A binary resource ("TRANSLATE" tables), or null.
    const unsigned char* Resource(const char* type, int32_t id, int32_t* size) const;

    // The folder of the module this code is linked into, with a final '/'.
    static std::string DriverFolder();

private:
    void* handle_ = nullptr;
    const char* (*text_)(int) = nullptr;
    const unsigned char* (*resource_)(const char*, int, int*) = nullptr;
    const char* (*dialogText_)(unsigned, unsigned) = nullptr;
};

// The process's catalogue; on first use, when none was installed, the
// English catalogue beside the driver is loaded.
LanguageLibrary* GetLanguageLibrary();
// Installs a catalogue (or none); the caller keeps ownership.
void SetLanguageLibrary(LanguageLibrary* library);

// Copies the text of an id (at most size - 1 bytes, NUL-terminated) and
// returns the bytes copied; an unknown id gives an empty text and 0.
int32_t LoadDriverString(int32_t id, char* buffer, int32_t size);
// The text of an id (at most 255 bytes); empty when the catalogue has none.
std::string LoadDriverText(int32_t id);
