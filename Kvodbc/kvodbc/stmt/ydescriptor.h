// The descriptor area that tells the host the layout of a record of
// parameter values (set-descriptor and open-cursor requests): one entry per
// field with its host SQL type code, length and name, written big-endian.
#pragma once

#include "ydescriptorarea.h"
#include "yobject.h"

#include <string>

class YField;
class YRecord;
class YXlate;

// One field's entry: column number, type code, length, attributes and the
// name as the host reads it (its own code page, at most 80 characters).
class YDulFldDA : public YObject {
public:
    YDulFldDA(uint16_t column, const YField& field, YXlate* xlate);
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override { return this == &other; }

    // The type code of a field: the class's code (0 for classes the host
    // has no code for), one higher when the field takes nulls.
    static uint16_t TypeCode(const YField& field);
    uint16_t EntryLength() const { return static_cast<uint16_t>(16 + name.size()); }
    void WriteToRequest(std::vector<uint8_t>& out) const;
    // The entry made again for a field; the name is translated again unless
    // `keepName` and the field gives the name it gave before. True when
    // anything changed.
    bool Refill(uint16_t column, const YField& field, YXlate* xlate, bool keepName);

    uint16_t column = 0;
    uint16_t sqlType = 0;
    uint16_t length = 0;
    uint16_t attributes = 0;
    uint32_t value = 0;
    std::string name;  // host code page

private:
    // The name as the field gave it, and the translator that turned it.
    std::string pcName_;
    YXlate* nameXlate_ = nullptr;
};

class YDulDA : public YObject, public YDescriptorArea {
public:
    explicit YDulDA(YXlate* xlate) : xlate_(xlate) {}
    ~YDulDA() override;
    YDulDA(const YDulDA&) = delete;
    YDulDA& operator=(const YDulDA&) = delete;
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override { return this == &other; }

    // One entry per field of the record, numbered from 1, made again in
    // place; false (message 2096 for the caller) when an entry cannot be made.
    bool Fill(const YRecord& record);
    // `fixedTranslation`: the translator turns a name the same way every
    // time (no translation library), so a name unchanged since the last fill
    // keeps its host form. Another translator translates every name again.
    void SetXlate(YXlate* xlate, bool fixedTranslation = false);
    void Clear();
    uint16_t Count() const { return static_cast<uint16_t>(entries_.size()); }
    const YDulFldDA& Entry(uint16_t index) const { return *entries_[index]; }

    uint16_t EntryCount(uint16_t count) const override;
    uint16_t GetRequestLength(uint16_t count) const override;
    bool WriteToRequest(std::vector<uint8_t>& body, uint16_t count) const override;

private:
    bool WriteEntries(std::vector<uint8_t>& body, uint16_t count) const;

    YXlate* xlate_;
    bool keepNames_ = false;
    std::vector<YDulFldDA*> entries_;
    // The whole area as the requests carry it, written again when an entry
    // changes; empty when it is too long to carry.
    std::vector<uint8_t> block_;
};
