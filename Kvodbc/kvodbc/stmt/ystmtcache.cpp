/*
 * Keeps host-prepared statements in a singly linked list, newest first, with queries (positive
 * numbers) and other statements (negative numbers) counted apart. Add stores an entry already in
 * use, Release frees it for reuse, and a matching Lookup takes it into use again. Only free
 * entries can be found by text or evicted. The cache talks to the host only in Flush; after an
 * eviction the caller must release the server statement whose number Add hands back.
 */
#include "ystmtcache.h"

#include "ycommands.h"
#include "yrecord.h"

#include <new>

Y_DEFINE_CLASS(YStmtCacheEntry, "YObject", 337)
Y_DEFINE_CLASS(YStmtCache, "YObject", 338)

YStmtCacheEntry::YStmtCacheEntry(const YString& statementText, int16_t serverNumber, int32_t option,
                                 int16_t level)
    : number(serverNumber), optionBit(option), commitLevel(level), text(statementText)
{
}

// Both records are clones made by Add, so no statement shares them.
YStmtCacheEntry::~YStmtCacheEntry()
{
    delete parameters;
    delete result;
}

YStmtCache::~YStmtCache() { DeleteAll(); }

// Lowering a limit evicts nothing at once; it is applied when Add next runs for that group.
void YStmtCache::SetLimits(uint16_t queries, uint16_t others)
{
    queryLimit_ = queries;
    otherLimit_ = others;
}

YStmtCacheEntry* YStmtCache::Find(int16_t number) const
{
    for (YStmtCacheEntry* e = first_; e; e = e->next)
        if (e->number == number)
            return e;
    return nullptr;
}

YStmtCacheEntry* YStmtCache::EvictionCandidate(bool queries) const
{
    YStmtCacheEntry* lowest = nullptr;
    // On equal use counts the first one met stays, which is the most recently added, as new
    // entries go to the head.
    for (YStmtCacheEntry* e = first_; e; e = e->next)
        if (!e->inUse && e->IsQuery() == queries && (!lowest || e->useCount < lowest->useCount))
            lowest = e;
    return lowest;
}

void YStmtCache::Remove(YStmtCacheEntry* entry)
{
    // Walking the links rather than the entries lets the first entry be unlinked like any other.
    // An entry not in the list is left alone.
    for (YStmtCacheEntry** link = &first_; *link; link = &(*link)->next) {
        if (*link == entry) {
            *link = entry->next;
            // The count is chosen from the entry's number, so it must be adjusted before the
            // delete.
            --CountOf(entry->IsQuery());
            delete entry;
            return;
        }
    }
}

bool YStmtCache::Add(const YString& text, int16_t number, const YRecord* parameters, const YRecord* result,
                     int32_t optionBit, int16_t commitLevel, int16_t* evicted)
{
    if (evicted)
        *evicted = 0;
    // Numbers run from -50 to 50 without 0, and each may appear once, because Find, Release and
    // SetCommitLevel identify an entry by number alone.
    if (number == 0 || number > 50 || number < -50 || Find(number))
        return false;
    bool queries = number > 0;
    // A full group gives up one free entry, so with 20 of 20 queries held the least used free
    // query goes. If all are in use, or the limit is 0, nothing is added.
    if (CountOf(queries) >= (queries ? queryLimit_ : otherLimit_)) {
        YStmtCacheEntry* victim = EvictionCandidate(queries);
        if (!victim || (queries ? queryLimit_ : otherLimit_) == 0)
            return false;
        // The number must be read before Remove deletes the entry.
        if (evicted)
            *evicted = victim->number;
        Remove(victim);
    }
    auto* entry = new (std::nothrow) YStmtCacheEntry(text, number, optionBit, commitLevel);
    if (!entry)
        return false;
    entry->parameters = parameters ? YRecord::Clone(*parameters) : nullptr;
    entry->result = result ? YRecord::Clone(*result) : nullptr;
    entry->next = first_;
    first_ = entry;
    ++CountOf(queries);
    return true;
}

bool YStmtCache::Lookup(const YString& text, int32_t optionBit, int16_t commitLevel, YStmtCacheHit& hit)
{
    hit = YStmtCacheHit{};
    for (YStmtCacheEntry* e = first_; e; e = e->next) {
        // An entry in use is passed over even when its text matches, so two statements never run
        // on one server statement at the same time.
        if (e->inUse || e->commitLevel != commitLevel || e->optionBit != optionBit || !e->text.isEqual(text))
            continue;
        hit.number = e->number;
        hit.parameters = e->parameters ? YRecord::Clone(*e->parameters) : nullptr;
        hit.result = e->result ? YRecord::Clone(*e->result) : nullptr;
        ++e->useCount;
        e->inUse = 1;
        return true;
    }
    return false;
}

void YStmtCache::Release(int16_t number)
{
    if (YStmtCacheEntry* e = Find(number))
        e->inUse = 0;
}

bool YStmtCache::Contains(int16_t number) const { return Find(number) != nullptr; }

void YStmtCache::SetCommitLevel(int16_t number, int16_t level)
{
    if (YStmtCacheEntry* e = Find(number))
        e->commitLevel = level;
}

void YStmtCache::Flush(YCmdEnvironment* environment, YComm* conversation, YXlate* xlate, YLog* log)
{
    bool sent = false;
    // Entries in use get no release request here, yet DeleteAll forgets them too, so a later
    // Release of their number finds nothing and does nothing. Without a conversation nothing is
    // sent.
    for (YStmtCacheEntry* e = first_; e && conversation; e = e->next) {
        if (e->inUse || e->number == 0)
            continue;
        YSendStatementRelease(environment, conversation, xlate, log, e->number, false);
        sent = true;
    }
    // The queued releases go out with this one read; with none queued there would be no reply to
    // wait for.
    if (sent) {
        YCmdResults results(environment, conversation);
        results.SetTranslator(xlate);
        results.AddMode(YCmdObject::kSendPending);
        results.Execute(log);
    }
    DeleteAll();
}

void YStmtCache::DeleteAll()
{
    while (first_) {
        YStmtCacheEntry* e = first_;
        first_ = e->next;
        delete e;
    }
    // The entries were deleted without going through Remove, so the counts are reset here.
    queryCount_ = 0;
    otherCount_ = 0;
}

void YSendStatementRelease(YCmdEnvironment* environment, YComm* conversation, YXlate* xlate, YLog* log,
                           int16_t number, bool sendNow)
{
    YCmdPrepare release(environment, conversation, number > 0 ? 19 : 2);
    // The signed number travels as its 16-bit pattern: -3 becomes 65533.
    release.statementOption = static_cast<uint16_t>(number);
    release.SetTranslator(xlate);
    if (!sendNow)
        release.SetMode(YCmdObject::kDoNotSend);
    release.Execute(log);
}
