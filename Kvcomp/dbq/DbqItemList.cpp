/*
 * Keeps item lists in handle-based blocks: a header, its items packed right behind it, and a
 * separate sorted array of prompts. ListView locks a list and refuses a block whose counts cannot
 * be right. Inserting checks under one lock, lets it go, resizes the block and locks again to
 * write. Text, value and prompt blocks belong to the list that names them, so copying duplicates
 * them and a failed copy frees what it had made.
 */
#include "DbqItemList.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace dbq {
namespace {

constexpr std::uint32_t kHeader = sizeof(DbqItemListHeader);

std::uint32_t ListBytes(int items)
{
    // Room for one item is kept even in an empty list: 0 or 1 items take 12 + 10 = 22 bytes, 3
    // take 42.
    return kHeader + sizeof(DbqItem) * static_cast<std::uint32_t>(std::max(items, 1));
}

auto Key(const DbqPrompt& p)
{
    // InsertPrompt keeps the prompts sorted by this key, compared from left to right, and refuses
    // a second prompt with the same one.
    return std::make_tuple(p.query, p.kind, p.item, p.part, p.partIndex);
}

// Grows an array block by one entry of size bytes; false leaves it as it was.
bool GrowArray(DbqHandle& array, int count, std::uint32_t size)
{
    std::uint32_t bytes = (count + 1) * size;
    if (!array) {
        array = Alloc(bytes);
        return array != 0;
    }
    // The result is only tested, not stored, so the block must keep its handle when it is resized.
    return ReAlloc(array, bytes) != 0;
}

} // namespace

ListView::ListView(DbqHandle list) : fLock(list)
{
    if (!fLock || fLock.Bytes() < kHeader)
        return;
    auto* header = reinterpret_cast<DbqItemListHeader*>(fLock.get());
    // The item count must fit the block's real size: 42 bytes leave room for 3 items, so a count
    // of 4 makes the view false.
    std::uint32_t room = (fLock.Bytes() - kHeader) / sizeof(DbqItem);
    if (header->itemCount < 0 || static_cast<std::uint32_t>(header->itemCount) > room || header->promptCount < 0)
        return;
    fHeader = header;
}

DbqItem* ListView::Items() const
{
    return reinterpret_cast<DbqItem*>(reinterpret_cast<std::uint8_t*>(fHeader) + kHeader);
}

int PromptsIn(DbqHandle prompts, int count)
{
    return std::min<int>(count, static_cast<int>(Size(prompts) / sizeof(DbqPrompt)));
}

DbqHandle NewList(std::int16_t kind, std::int16_t query)
{
    DbqHandle list = Alloc(ListBytes(0));
    Locked<DbqItemListHeader> header(list);
    if (!header)
        return 0;
    // The counts and the prompts handle are not set, so an empty list depends on Alloc handing out
    // zeroed memory.
    header->kind = kind;
    header->query = query;
    return list;
}

void FreePromptValues(DbqPrompt& prompt)
{
    for (int i = 0; i < 4; ++i) {
        Free(prompt.values[i]);
        prompt.values[i] = 0;
    }
}

bool CopyPromptValues(DbqPrompt& prompt)
{
    bool copied = true;
    // On entry the values still name the source prompt's blocks. The loop goes through all four
    // even after a failure, replacing each handle by a copy or 0; stopping early would leave
    // source handles for FreePromptValues to free.
    for (int i = 0; i < 4; ++i) {
        if (!prompt.values[i])
            continue;
        Locked<std::uint8_t> bytes(prompt.values[i]);
        prompt.values[i] = bytes ? AllocCopy(bytes.get(), bytes.Bytes()) : 0;
        copied = copied && prompt.values[i] != 0;
    }
    if (!copied)
        FreePromptValues(prompt);
    return copied;
}

void FreePrompts(DbqHandle& prompts, int count)
{
    {
        Locked<DbqPrompt> array(prompts);
        int held = PromptsIn(prompts, count);
        for (int i = 0; array && i < held; ++i)
            FreePromptValues(array[i]);
    }
    Free(prompts);
    prompts = 0;
}

bool CopyPrompts(DbqHandle prompts, int count, DbqHandle& copy)
{
    copy = 0;
    int held = PromptsIn(prompts, count);
    if (held <= 0)
        return true;
    Locked<DbqPrompt> source(prompts);
    DbqHandle made = Alloc(held * sizeof(DbqPrompt));
    Locked<DbqPrompt> target(made);
    if (!source || !target) {
        target.Release();
        Free(made);
        return false;
    }
    for (int i = 0; i < held; ++i) {
        target[i] = source[i];
        if (!CopyPromptValues(target[i])) {
            target.Release();
            // CopyPromptValues has already cleared entry i, so only the i entries before it hold
            // blocks to free.
            FreePrompts(made, i);
            return false;
        }
    }
    copy = made;
    return true;
}

void FreeList(DbqHandle& list)
{
    {
        ListView view(list);
        if (view) {
            for (int i = 0; i < view.Count(); ++i)
                Free(view.Items()[i].text);
            // A local copy, as a member of a packed structure cannot be bound to the reference
            // FreePrompts takes.
            DbqHandle prompts = view->prompts;
            FreePrompts(prompts, view->promptCount);
        }
    }
    Free(list);
    list = 0;
}

DbqHandle CopyList(DbqHandle list)
{
    ListView source(list);
    if (!source)
        return 0;
    DbqHandle copy = Alloc(ListBytes(source.Count()));
    ListView target(copy);
    if (!target)
        return Free(copy), 0;
    target->kind = source->kind;
    target->query = source->query;
    for (int i = 0; i < source.Count(); ++i) {
        DbqItem item = source.Items()[i];
        Locked<std::uint8_t> text(item.text);
        item.text = text ? AllocCopy(text.get(), text.Bytes()) : 0;
        target.Items()[i] = item;
        // Counting up item by item lets FreeList, after a failure, see just the entries already
        // filled.
        target->itemCount = static_cast<std::int16_t>(i + 1);
        if (text && !item.text) {
            target.Release();
            FreeList(copy);
            return 0;
        }
    }
    return copy;
}

int InsertItem(DbqHandle list, int position, const void* text, std::uint32_t length, std::int16_t type)
{
    int count;
    {
        ListView view(list);
        if (!view || view.Count() >= 0x7FFF)
            return -1;
        count = view.Count();
    }
    if (position == -2)
        position = count;
    if (position < 0 || position > count)
        return -1;
    DbqHandle block = 0;
    if (text && !(block = AllocCopy(text, length)))
        return -1;
    if (!ReAlloc(list, ListBytes(count + 1)))
        return Free(block), -1;
    ListView view(list);
    DbqItem* items = view.Items();
    std::memmove(items + position + 1, items + position, (count - position) * sizeof(DbqItem));
    items[position] = DbqItem{static_cast<std::int32_t>(length), block, type};
    view->itemCount = static_cast<std::int16_t>(count + 1);
    Locked<DbqPrompt> prompts(view->prompts);
    // Prompts refer to items by position, so those at or behind the new item move up by one.
    // Inserting at 1 into 3 items turns 1 and 2 into 2 and 3 and leaves 0; appending moves none.
    // Prompts of another query or kind stay as they are.
    for (int i = 0; prompts && i < PromptsIn(view->prompts, view->promptCount); ++i) {
        DbqPrompt& p = prompts[i];
        if (p.query == view->query && p.kind == view->kind && p.item >= position && p.item < count)
            ++p.item;
    }
    return position;
}

int InsertPrompt(DbqHandle list, int query, int item, int part, int partIndex, const DbqPrompt& prompt)
{
    // The value handles are taken over as they stand: after success the list owns those blocks,
    // and after -1 the caller still does.
    DbqPrompt entry = prompt;
    int count;
    DbqHandle prompts;
    {
        ListView view(list);
        if (!view || item < 0 || item >= view.Count() || query == -3)
            return -1;
        entry.query = static_cast<std::int16_t>(query == -4 ? view->query : query);
        entry.kind = view->kind;
        entry.item = static_cast<std::int16_t>(item);
        entry.part = static_cast<std::int16_t>(part);
        entry.partIndex = static_cast<std::int16_t>(partIndex);
        count = PromptsIn(view->prompts, view->promptCount);
        prompts = view->prompts;
        if (count >= 0x7FFF)
            return -1;
        Locked<DbqPrompt> array(prompts);
        for (int i = 0; array && i < count; ++i) {
            if (Key(array[i]) == Key(entry))
                return -1;
        }
    }
    if (!GrowArray(prompts, count, sizeof(DbqPrompt)))
        return -1;
    ListView view(list);
    view->prompts = prompts;
    Locked<DbqPrompt> array(prompts);
    int at = 0;
    // Stops at the first greater key. With prompts for items 0, 0 and 2 of one query and kind, a
    // prompt for item 1 goes to position 2.
    while (at < count && !(Key(entry) < Key(array[at])))
        ++at;
    std::memmove(&array[at + 1], &array[at], (count - at) * sizeof(DbqPrompt));
    array[at] = entry;
    view->promptCount = static_cast<std::int16_t>(count + 1);
    return at;
}

} // namespace dbq
