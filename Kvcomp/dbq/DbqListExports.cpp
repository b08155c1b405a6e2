// The item-list accessors the query program binds: copies of a query's
// lists, their items and the prompts they carry.
#include "dbq.h"

#include "DbqDocument.h"
#include "DbqItemList.h"

#include <cstring>

using namespace dbq;

namespace {

// A part or partIndex of -5 matches any value; query, kind and item must be equal. The callers
// resolve a query of -4 before they come here.
bool Matches(const DbqPrompt& prompt, int query, int kind, int item, int part, int partIndex)
{
    return prompt.query == query && prompt.kind == kind && prompt.item == item &&
           (part == -5 || prompt.part == part) && (partIndex == -5 || prompt.partIndex == partIndex);
}

// The prompt copied out with copies of its value texts.
bool CopyOut(const DbqPrompt& prompt, DbqPrompt* out)
{
    // Works on a copy so that out is written only when the value texts could be duplicated. The
    // caller then owns those blocks.
    DbqPrompt copy = prompt;
    if (!CopyPromptValues(copy))
        return false;
    *out = copy;
    return true;
}

// The position of the first matching prompt of the list, or -1; -2 for a bad call.
int FindPrompt(DBQHANDLE list, int query, int item, int part, int partIndex, DbqPrompt* found)
{
    ListView view(list);
    if (!view)
        return -2;
    if (query == -4)
        query = view->query;
    if (query == -3 || item < 0 || item >= view.Count())
        return -2;
    Locked<DbqPrompt> prompts(view->prompts);
    int held = PromptsIn(view->prompts, view->promptCount);
    for (int i = 0; prompts && i < held; ++i) {
        // The match leaves as a plain structure copy whose value handles still belong to the list,
        // so DbqGetPrompt runs it through CopyOut.
        if (Matches(prompts[i], query, view->kind, item, part, partIndex)) {
            *found = prompts[i];
            return i;
        }
    }
    return -1;
}

} // namespace

extern "C" {

int32_t DbqGetItemList(DBQHANDLE document, int32_t kind, DBQHANDLE* list)
{
    if (!list)
        return -1;
    *list = kind >= kSelect && kind <= kSort ? CopyCurrentList(document, kind) : 0;
    // The caller owns the list and releases it with DbqFreeItemList.
    return *list ? 0 : -1;
}

int32_t DbqFreeItemList(DBQHANDLE* list)
{
    // The temporary view ends with this condition, so its lock is gone before FreeList frees the
    // block.
    if (!list || !ListView(*list))
        return -1;
    FreeList(*list);
    return 0;
}

uint32_t DbqGetItemCount(DBQHANDLE document, int32_t query, int32_t kind)
{
    DocView doc(document);
    if (!doc)
        return 0;
    // The sort list belongs to the document, so query is not looked at for it.
    if (kind == kSort)
        return static_cast<std::uint16_t>(ListView(doc->sortList).Count());
    if (query == -4)
        query = doc->currentQuery;
    if (kind < kSelect || kind > kHaving || query < 0 || query >= doc.Queries())
        return 0;
    Locked<DbqQuery> queries(doc->queries);
    return static_cast<std::uint16_t>(ListView(queries[query].lists[kind - 1]).Count());
}

uint32_t DbqListCount(DBQHANDLE list)
{
    ListView view(list);
    // A bad list gives 65535, the 16-bit form of -1, and an empty one 0. DbqGetItemCount answers 0
    // in both cases.
    return static_cast<std::uint16_t>(view ? view.Count() : -1);
}

int32_t DbqListItemLength(DBQHANDLE list, int32_t position)
{
    ListView view(list);
    if (!view || position < 0 || position >= view.Count())
        return -1;
    return view.Items()[position].length;
}

int32_t DbqListItemText(DBQHANDLE list, int32_t position, char* buffer, uint32_t separator, int32_t size,
                        int16_t* type)
{
    ListView view(list);
    if (!view || !buffer || position < 0 || position >= view.Count())
        return -1;
    const DbqItem& item = view.Items()[position];
    // size must cover the whole item length, even when a separator would leave a shorter string.
    if (item.length < 0 || size < item.length)
        return -1;
    Locked<char> text(item.text);
    std::uint32_t held = text ? std::min<std::uint32_t>(text.Bytes(), item.length) : 0;
    if (held)
        std::memcpy(buffer, text.get(), held);
    // A text block shorter than the stated length is filled up with zeros.
    std::memset(buffer + held, 0, item.length - held);
    if (type)
        *type = item.type;
    char mark = static_cast<char>(separator & 0xFF);
    if (mark && item.length > 0) {
        // Strings A, B and the closing empty one read as "A,B".
        int end = item.length - 1;
        // For A, B and the closing empty string, length 5, end goes from 4 to 3; the zero at 1
        // becomes the mark and the one at 3 ends the string. Without stepping back, trailing zeros
        // would turn into extra separators.
        while (end > 0 && buffer[end - 1] == '\0')
            --end;
        for (int i = 0; i < end; ++i) {
            if (buffer[i] == '\0')
                buffer[i] = mark;
        }
        buffer[end] = '\0';
    }
    // This is the stored length, 5 for "A,B", and not that of the joined string.
    return item.length;
}

uint32_t DbqListItemType(DBQHANDLE list, int32_t position)
{
    ListView view(list);
    if (!view || position < 0 || position >= view.Count())
        return 0xFFFF;
    return static_cast<std::uint16_t>(view.Items()[position].type);
}

int32_t DbqListItemHandle(DBQHANDLE list, int32_t position, DBQHANDLE* text)
{
    ListView view(list);
    if (!view || !text || position < 0 || position >= view.Count())
        return -1;
    *text = view.Items()[position].text;
    // The handle is the list's own and is freed with it, so the caller must not free it.
    return view.Items()[position].length;
}

int32_t DbqCountPrompts(DBQHANDLE list, int32_t query, int32_t item, int32_t part)
{
    ListView view(list);
    if (!view)
        return -1;
    if (query == -4)
        query = view->query;
    if (query == -3 || item < 0 || item >= view.Count())
        return -1;
    Locked<DbqPrompt> prompts(view->prompts);
    int held = PromptsIn(view->prompts, view->promptCount), count = 0;
    for (int i = 0; prompts && i < held; ++i)
        count += Matches(prompts[i], query, view->kind, item, part, -5) ? 1 : 0;
    return count;
}

int32_t DbqGetPrompt(DBQHANDLE list, int32_t query, int32_t item, int32_t part, int32_t partIndex,
                     DbqPrompt* prompt)
{
    DbqPrompt found;
    if (!prompt || FindPrompt(list, query, item, part, partIndex, &found) < 0)
        return -1;
    // Success gives back the partIndex passed in, not the prompt's position.
    return CopyOut(found, prompt) ? partIndex : -1;
}

int32_t DbqGetPromptAt(DBQHANDLE list, int32_t position, DbqPrompt* prompt)
{
    ListView view(list);
    if (!view || !prompt || position < 0 || position >= PromptsIn(view->prompts, view->promptCount))
        return -1;
    Locked<DbqPrompt> prompts(view->prompts);
    return prompts && CopyOut(prompts[position], prompt) ? position : -1;
}

// A number of 1 or more finds that string from the start of text, and 0 steps on from cursor, so a
// walk starts with 1 and goes on with 0. The strings must end with an empty one. For A and B, 2
// finds B with length 1, and a following 0 clears cursor and returns null.
const char* DbqNextString(const char* text, int32_t number, const char** cursor, int32_t* length)
{
    if (!cursor || !length)
        return nullptr;
    const char* at = nullptr;
    if (number >= 1 && text) {
        at = text;
        // Stopping at the empty string keeps a number beyond the last string from running past the
        // end.
        for (int i = 1; i < number && *at; ++i)
            at += std::strlen(at) + 1;
    } else if (number == 0 && *cursor) {
        at = *cursor + std::strlen(*cursor) + 1;
    }
    if (!at || !*at) {
        *cursor = nullptr;
        *length = 0;
        return nullptr;
    }
    *cursor = at;
    *length = static_cast<int32_t>(std::strlen(at));
    return at;
}

} // extern "C"
