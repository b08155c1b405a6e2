// The connection's cache of statements prepared on the host: the same
// translated text, run again by any statement of the connection under the
// same commit level and option, reuses the server statement instead of a
// new prepare. Queries and other statements are counted against limits of
// their own.
#pragma once

#include "ystring.h"

#include <cstdint>

class YCmdEnvironment;
class YComm;
class YLog;
class YRecord;
class YXlate;

class YStmtCacheEntry : public YObject {
public:
    YStmtCacheEntry(const YString& text, int16_t number, int32_t optionBit, int16_t commitLevel);
    ~YStmtCacheEntry() override;
    YStmtCacheEntry(const YStmtCacheEntry&) = delete;
    YStmtCacheEntry& operator=(const YStmtCacheEntry&) = delete;
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override { return this == &other; }

    bool IsQuery() const { return number > 0; }

    int16_t number;
    int32_t optionBit;
    int16_t commitLevel;
    YString text;
    YRecord* parameters = nullptr;  // owned copy of what the host described
    YRecord* result = nullptr;      // owned copy, with column names
    int32_t inUse = 1;
    int32_t useCount = 1;
    YStmtCacheEntry* next = nullptr;
};

// What a hit hands the statement: its server number and fresh copies of the
// records (the caller owns them; null when the entry had none).
struct YStmtCacheHit {
    int16_t number = 0;
    YRecord* parameters = nullptr;
    YRecord* result = nullptr;
};

class YStmtCache : public YObject {
public:
    static constexpr int16_t kNotAdded = -32768;

    YStmtCache() = default;
    ~YStmtCache() override;
    YStmtCache(const YStmtCache&) = delete;
    YStmtCache& operator=(const YStmtCache&) = delete;
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override { return this == &other; }

    // A limit of 0 turns caching off for that group.
    void SetLimits(uint16_t queries, uint16_t others);
    uint16_t QueryLimit() const { return queryLimit_; }
    uint16_t OtherLimit() const { return otherLimit_; }
    uint16_t QueryCount() const { return queryCount_; }
    uint16_t OtherCount() const { return otherCount_; }

    // Adds an entry in use for a freshly prepared statement (copies of the
    // records are kept). The evicted entry's number, whose server statement
    // the caller releases, or 0; false when nothing was added.
    bool Add(const YString& text, int16_t number, const YRecord* parameters, const YRecord* result,
             int32_t optionBit, int16_t commitLevel, int16_t* evicted);
    // A free entry of this text, option and level; taken into use.
    bool Lookup(const YString& text, int32_t optionBit, int16_t commitLevel, YStmtCacheHit& hit);
    void Release(int16_t number);
    bool Contains(int16_t number) const;
    void SetCommitLevel(int16_t number, int16_t level);
    // Releases every free entry on the host (replies read once at the end),
    // then forgets every entry.
    void Flush(YCmdEnvironment* environment, YComm* conversation, YXlate* xlate, YLog* log);
    const YStmtCacheEntry* First() const { return first_; }

private:
    YStmtCacheEntry* Find(int16_t number) const;
    // The free entry of a group with the lowest use count, or null.
    YStmtCacheEntry* EvictionCandidate(bool queries) const;
    void Remove(YStmtCacheEntry* entry);
    uint16_t& CountOf(bool queries) { return queries ? queryCount_ : otherCount_; }
    void DeleteAll();

    YStmtCacheEntry* first_ = nullptr;
    uint16_t queryCount_ = 0;
    uint16_t queryLimit_ = 20;
    uint16_t otherCount_ = 0;
    uint16_t otherLimit_ = 20;
};

// The release request of a server statement: a prepare of empty text (kind
// 2 at or below 0, 19 above). With `sendNow` false it waits in the
// conversation for the next request that reads replies.
void YSendStatementRelease(YCmdEnvironment* environment, YComm* conversation, YXlate* xlate, YLog* log,
                           int16_t number, bool sendNow);
