// Which SQL type the driver reports for a host column (by host SQL type,
// precision and scale) and for a field class, with overrides named by type
// names. Kind 2 maps to ODBC SQL types; kind 1, the CONDUIT mapping, to the
// data-type codes of the tabular data stream protocol.
#pragma once

#include "yobject.h"

#include <vector>

class YDataTypeMap : public YObject {
public:
    enum Kind : int32_t { kConduit = 1, kOdbc = 2 };
    enum Table : int { kHostTable = 0, kConduitTable = 1, kOdbcTable = 2 };
    static constexpr int32_t kUnlimited = 0x7FFFFFFF;
    static constexpr int16_t kAnyScale = 0x7FFF;
    static constexpr int32_t kDefaultMarker = 32766;
    static constexpr int32_t kUnknownType = 32767;

    struct Entry {
        int32_t hostType;
        int32_t maxLength;
        int16_t maxScale;
        int32_t mappedType;
    };

    explicit YDataTypeMap(int32_t kind = kOdbc);
    Y_DECLARE_CLASS();
    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject& other) const override;

    int32_t GetTypeName(int32_t type, int32_t minLength, int table, char* buffer, int32_t size) const;
    static int32_t FindType(int32_t classNumber, int32_t length, bool nullable, bool varying, int table);
    bool MapType(const char* hostName, const char* targetName, int32_t length, int16_t scale);
    // The mapped type of the first entry covering this column; 0 when none does.
    int32_t Lookup(int32_t hostType, int32_t length, int16_t scale) const;

    int32_t MappingKind() const { return kind_; }
    int32_t Count() const { return int32_t(entries_.size()); }
    const Entry& At(int32_t i) const { return entries_[size_t(i)]; }

private:
    int32_t HostTypeByName(const char* name, int32_t length) const;
    int32_t TargetTypeByName(const char* name) const;
    bool Allowed(int32_t hostType, int32_t target, int32_t length, int16_t scale) const;
    void SetEntry(size_t index, int32_t target); // the default marker restores the default
    bool ApplyToEntry(size_t index, int32_t target);

    int32_t kind_;
    std::vector<Entry> entries_;
};
