// The parts of parsed column names, each worked out once per thread for the
// last texts met in 128 slots, keyed by all it depends on: the text, the
// host and Oracle rules, and for a keyword column whether the source keeps
// the case of quoted names.
#include "DulColumnReferenceParts.h"

#include "DulSqlObject.h"
#include "SqlNames.h"

#include <DulDataSource.h>

#include <cstring>

namespace {

constexpr unsigned kSlots = 128;

struct Slot {
    CString raw;
    unsigned rules = 0;
    bool used = false;
    bool empty = false;
    // The part; for a keyword column one per answer of KeepsQuotedCase.
    bool keyword = false;
    CString part;
    CString keywordPart[2];
    bool keywordKnown[2] = {false, false};
};

struct Memo {
    Slot slots[kSlots];
};

// A thread's memo is reached through one plain pointer, so that a lookup
// costs one finding of a thread's variable; its owner frees it as the
// thread ends.
thread_local Memo* t_memo = nullptr;

struct MemoOwner {
    bool armed = false;
    ~MemoOwner()
    {
        delete t_memo;
        t_memo = nullptr;
    }
};

thread_local MemoOwner t_owner;

[[gnu::noinline]] Memo& MadeMemo()
{
    t_memo = new Memo;
    t_owner.armed = true;
    return *t_memo;
}

unsigned RulesOf(bool column, int host, int oracle)
{
    return (column ? 1u : 0u) | (host ? 2u : 0u) | (oracle ? 4u : 0u);
}

unsigned SlotOf(const CString& raw, unsigned rules)
{
    unsigned hash = 2166136261u ^ rules;
    const char* text = raw;
    for (int i = 0; i < raw.GetLength(); ++i)
        hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return hash % kSlots;
}

bool Holds(const Slot& slot, const CString& raw, unsigned rules)
{
    return slot.used && slot.rules == rules && slot.raw.GetLength() == raw.GetLength() &&
           std::memcmp(static_cast<const char*>(slot.raw), static_cast<const char*>(raw), raw.GetLength()) == 0;
}

void Fill(Slot& slot, const CString& raw, unsigned rules, int host, int oracle, DulDataSource* source)
{
    slot = Slot();
    slot.raw = raw;
    slot.rules = rules;
    CString text = raw;
    UnquoteName(text, '"', host, oracle);
    slot.empty = text.IsEmpty();
    slot.part = text;
    if (!slot.empty && (rules & 1u) != 0 && DulSqlObject::QuoteKeyWord(text, source)) {
        slot.keyword = true;
        const int keeps = KeepsQuotedCase(source) ? 1 : 0;
        slot.keywordPart[keeps] = text;
        slot.keywordKnown[keeps] = true;
    }
    slot.used = true;
}

} // namespace

bool DulColumnNameParts::Read(const CString& raw, bool column, int host, int oracle, DulDataSource* source,
                              CString& part)
{
    Memo* kept = t_memo;
    Memo& memo = kept != nullptr ? *kept : MadeMemo();
    const unsigned rules = RulesOf(column, host, oracle);
    Slot& slot = memo.slots[SlotOf(raw, rules)];
    if (!Holds(slot, raw, rules))
        Fill(slot, raw, rules, host, oracle, source);
    if (slot.empty)
        return false;
    if (!slot.keyword) {
        part = slot.part;
        return true;
    }
    const int keeps = KeepsQuotedCase(source) ? 1 : 0;
    if (!slot.keywordKnown[keeps]) {
        CString text = slot.part;
        DulSqlObject::QuoteKeyWord(text, source);
        slot.keywordPart[keeps] = text;
        slot.keywordKnown[keeps] = true;
    }
    part = slot.keywordPart[keeps];
    return true;
}
