// Profile access: data-source entries (ODBC.INI) and driver entries
// (ODBCINST.INI) through unixODBC's installer library.
#pragma once

#include "ystring.h"

// Holds a file name and no values; the read methods ask the installer again on each call.
class YIni : public YObject {
public:
    explicit YIni(const char* fileName = "ODBC.INI");
    Y_DECLARE_CLASS();
    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject& other) const override;

    void UseInstFile(bool inst);
    const char* FileName() const { return fileName_.Text(); }

    // size counts the terminating NUL; the result is the length of the text kept, or 0 for a null
    // buffer or a size of 0 or less.
    int32_t GetString(const char* section, const char* key, char* buffer, int32_t size,
                      const char* defaultText = nullptr) const;
    void GetString(const char* section, const char* key, YString& value) const;
    // n starts at 1, and 0 also means the first key; the result is 0 when there is no such key.
    int32_t GetKeyName(const char* section, int32_t n, char* buffer, int32_t size) const;
    double GetNumber(const char* section, const char* key, const char* defaultText) const;
    int32_t GetQualifiedString(const char* qualifier, const char* section, const char* key, char* buffer,
                               int32_t size, const char* defaultText) const;
    int32_t GetStringById(const char* qualifier, const char* section, int32_t keyId, char* buffer,
                          int32_t size, int32_t defaultId) const;
    // A literal 0 as last argument selects the overload above with string id 0; a missing default
    // has to be written nullptr.
    int32_t GetStringById(const char* qualifier, const char* section, int32_t keyId, char* buffer,
                          int32_t size, const char* defaultText) const;
    bool GetBoolById(const char* qualifier, const char* section, int32_t keyId, char* buffer, int32_t size,
                     int32_t defaultId, bool sense, int32_t wordId) const;
    long GetIntById(const char* qualifier, const char* section, int32_t keyId, const char* defaultText) const;

    // Writes one value (a null value removes the key) through the installer.
    bool WriteString(const char* section, const char* key, const char* value) const;

private:
    YString fileName_;
};

// The two tests are not opposites: null, empty and unknown texts fail both, so a caller must
// decide what those mean.
bool YIsYesText(const char* text);
bool YIsNoText(const char* text);
