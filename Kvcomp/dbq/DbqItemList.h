// Item lists of a query document: a header, its items (each a text block of
// zero-terminated strings and a type) and, in copies handed out, the prompts.
#pragma once

#include "DbqBlock.h"
#include "DbqLayouts.h"

#include <cstdint>

namespace dbq {

enum ListKind : std::int16_t { kSelect = 1, kJoin = 2, kWhere = 3, kHaving = 4, kSort = 5 };

// A list block locked, its counts checked against the blocks that hold them.
class ListView {
public:
    explicit ListView(DbqHandle list);
    explicit operator bool() const { return fHeader != nullptr; }
    DbqItemListHeader* operator->() const { return fHeader; }
    DbqItem* Items() const;
    int Count() const { return fHeader ? fHeader->itemCount : 0; }
    void Release() { fLock.Release(); fHeader = nullptr; }

private:
    Locked<std::uint8_t> fLock;
    DbqItemListHeader* fHeader = nullptr;
};

DbqHandle NewList(std::int16_t kind, std::int16_t query);
void FreeList(DbqHandle& list);
// A copy of the list's items with their texts, without prompts; 0 on failure.
DbqHandle CopyList(DbqHandle list);
// The item's position, or -1. Position -2 or the count appends.
int InsertItem(DbqHandle list, int position, const void* text, std::uint32_t length, std::int16_t type);
// The prompt's position among the list's prompts, or -1; query -4 is the list's.
int InsertPrompt(DbqHandle list, int query, int item, int part, int partIndex, const DbqPrompt& prompt);

// Prompt arrays: deep copies (value texts included) and their release.
// An empty array copies as 0.
bool CopyPrompts(DbqHandle prompts, int count, DbqHandle& copy);
void FreePrompts(DbqHandle& prompts, int count);
// A prompt's value texts copied into blocks of their own; false on failure.
bool CopyPromptValues(DbqPrompt& prompt);
void FreePromptValues(DbqPrompt& prompt);
// Prompts a block holds, by the count given and the block's size.
int PromptsIn(DbqHandle prompts, int count);

} // namespace dbq
