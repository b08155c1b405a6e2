/*
 * Creates, changes and frees a query document: one block with texts, settings and the handles of
 * further blocks for tables, queries, prompts, item lists and the display set. Functions reach it
 * through a DocView, which must be tested before use and limits each array count to what its block
 * holds. Appending takes two steps: handle and count are read under a short lock, then the array
 * is grown and the document locked again to store both. Item lists leave as copies through
 * CopyCurrentList and return through StoreList. Apart from the sort list, these need a current
 * query, set by AddQuery or MakeCurrent.
 */
#include "DbqDocument.h"

#include "DbqItemList.h"
#include "DbqText.h"

#include <algorithm>
#include <cstring>

namespace dbq {
namespace {

// Limits a stored count to the whole entries in the block and raises a negative one to 0. A block
// of 100 bytes with entries of 40 bytes gives at most 2.
int Held(DbqHandle array, int count, std::size_t size)
{
    return std::max(0, std::min<int>(count, static_cast<int>(Size(array) / size)));
}

// Provides room for one more entry but changes neither the document nor its count. The caller has
// to store the handle and the raised count.
bool GrowBy(DbqHandle& array, int count, std::uint32_t size)
{
    std::uint32_t bytes = (count + 1) * size;
    if (!array)
        return (array = Alloc(bytes)) != 0;
    return ReAlloc(array, bytes) != 0;
}

// An empty name matches nothing. Without this test, searching for "" would find the first table
// that has no alias.
bool Same(const char* field, std::size_t size, std::string_view name)
{
    return !name.empty() && FieldText(field, size) == name;
}

// The column blocks are reachable only through the table entries, so they are freed while the
// array is locked, before the array itself goes.
void FreeTables(DbqDocument& doc, int tables)
{
    {
        Locked<DbqTable> array(doc.tables);
        for (int i = 0; array && i < tables; ++i)
            Free(array[i].columns);
    }
    Free(doc.tables);
    doc.tables = 0;
}

// Also clears up a half-made query in AddQuery, where the lists not yet made are still 0.
void FreeLists(DbqQuery& query)
{
    for (int kind = 0; kind < 4; ++kind) {
        DbqHandle list = query.lists[kind];
        FreeList(list);
        query.lists[kind] = 0;
    }
}

void FreeQueries(DbqDocument& doc, int queries)
{
    {
        Locked<DbqQuery> array(doc.queries);
        for (int i = queries - 1; array && i >= 0; --i)
            FreeLists(array[i]);
    }
    Free(doc.queries);
    doc.queries = 0;
}

} // namespace

DocView::DocView(DbqHandle document) : fLock(document)
{
    // The view stays false when the lock fails or the block is smaller than a DbqDocument, so one
    // test by the caller covers both.
    if (fLock && fLock.Bytes() >= sizeof(DbqDocument))
        fDoc = fLock.get();
}

// Reads through fDoc without a test, as Tables and Prompts do, so the view must have been found
// true first.
int DocView::Queries() const
{
    return Held(fDoc->queries, fDoc->queryCount, sizeof(DbqQuery));
}

int DocView::Tables() const
{
    return Held(fDoc->tables, fDoc->tableCount, sizeof(DbqTable));
}

int DocView::Prompts() const
{
    return Held(fDoc->prompts, fDoc->promptCount, sizeof(DbqPrompt));
}

DbqHandle CreateDocument(std::string_view path)
{
    DbqHandle document = Alloc(sizeof(DbqDocument));
    // The sort list belongs to no query, so it gets -3 where AddQuery passes a query number.
    DbqHandle sort = NewList(kSort, -3);
    DocView doc(document);
    if (!doc || !sort) {
        // Either allocation may have failed. The view is released first so that the document is
        // not locked when it is freed.
        doc.Release();
        Free(document);
        Free(sort);
        return 0;
    }
    // The directory keeps its "/": "/a/b/c" has its last one at 4, which gives the directory
    // "/a/b/" and the file name "c". A path without "/" is all file name.
    std::size_t slash = path.rfind('/');
    std::size_t name = slash == std::string_view::npos ? 0 : slash + 1;
    CopyToField(doc->directory, sizeof doc->directory, path.substr(0, name));
    CopyToField(doc->fileName, sizeof doc->fileName, path.substr(name));
    doc->dialect = 2;
    // A negative number fails the range tests, so no query is current until AddQuery or
    // MakeCurrent sets one.
    doc->currentQuery = -3;
    doc->sortList = sort;
    return document;
}

// Frees the blocks the document refers to while it is locked, then the document itself after the
// inner scope has unlocked it. The caller's handle becomes 0 only on success.
int FreeDocument(DbqHandle& document)
{
    {
        DocView doc(document);
        if (!doc)
            return -1;
        DbqHandle prompts = doc->prompts, sort = doc->sortList;
        // The counts depend on the sizes of the blocks, so each is worked out as an argument
        // before its array is freed.
        FreePrompts(prompts, doc.Prompts());
        FreeDisplayArrays(doc->display);
        FreeQueries(*doc, doc.Queries());
        FreeTables(*doc, doc.Tables());
        FreeList(sort);
        Free(doc->attachment1);
        Free(doc->attachment2);
    }
    Free(document);
    document = 0;
    return 0;
}

// Only the system name and text2 set the modified flag, and they do so even when the text had to
// be cut.
bool SetText(DbqHandle document, DocText which, std::string_view text)
{
    DocView doc(document);
    if (!doc)
        return false;
    switch (which) {
    case DocText::SystemName:
        doc->modified = 1;
        return CopyToField(doc->systemName, sizeof doc->systemName, text);
    case DocText::Text2:
        doc->modified = 1;
        return CopyToField(doc->text2, sizeof doc->text2, text);
    case DocText::Text3:
        return CopyToField(doc->text3, sizeof doc->text3, text);
    case DocText::Text4:
        return CopyToField(doc->text4, sizeof doc->text4, text);
    case DocText::Directory:
        // A stored directory ends in "/" if it fits the field: "/a/b" becomes "/a/b/", and an
        // empty text becomes "/".
        if (!text.empty() && text.back() == '/')
            return CopyToField(doc->directory, sizeof doc->directory, text);
        return CopyToField(doc->directory, sizeof doc->directory, std::string(text) + "/");
    }
    return false;
}

bool SetValue6(DbqHandle document, std::int16_t value)
{
    DocView doc(document);
    if (doc)
        doc->value6 = value, doc->modified = 1;
    return bool(doc);
}

bool SetSettings1(DbqHandle document, const DbqSettings1& settings)
{
    DocView doc(document);
    if (doc)
        doc->settings1 = settings, doc->modified = 1;
    return bool(doc);
}

bool SetSettings2(DbqHandle document, const DbqSettings2& settings)
{
    DocView doc(document);
    if (doc)
        doc->settings2 = settings, doc->modified = 1;
    return bool(doc);
}

// The block is taken in every case: if the document cannot be locked, it is freed. It must not be
// the block already attached there, because that one is freed before the new one is stored. Any
// which other than 1 means the second attachment.
bool SetAttachment(DbqHandle document, int which, DbqHandle block)
{
    DocView doc(document);
    if (!doc)
        return Free(block), false;
    if (which == 1) {
        Free(doc->attachment1);
        doc->attachment1 = block;
    } else {
        Free(doc->attachment2);
        doc->attachment2 = block;
    }
    doc->modified = 1;
    return true;
}

bool SetModified(DbqHandle document, std::int16_t modified)
{
    DocView doc(document);
    if (doc)
        doc->modified = modified;
    return bool(doc);
}

int AddQuery(DbqHandle document, std::int16_t unionType)
{
    DbqHandle queries;
    int count;
    {
        // Handle and count are copied out here, and the document is unlocked while the lists are
        // made and the array grows.
        DocView doc(document);
        if (!doc || doc.Queries() >= 0x7FFF)
            return -1;
        queries = doc->queries;
        count = doc.Queries();
    }
    DbqQuery query{unionType, 0, 0, 0, {}};
    for (int kind = kSelect; kind <= kHaving; ++kind) {
        // Each list gets the number the query is about to have, which is its place in the array.
        // An array of 2 queries gives the new one number 2.
        query.lists[kind - 1] = NewList(static_cast<std::int16_t>(kind), static_cast<std::int16_t>(count));
        if (!query.lists[kind - 1]) {
            FreeLists(query);
            return -1;
        }
    }
    // Until this growth succeeds the new lists belong to no document, so every failure has to free
    // them here.
    if (!GrowBy(queries, count, sizeof(DbqQuery))) {
        FreeLists(query);
        return -1;
    }
    DocView doc(document);
    doc->queries = queries;
    Locked<DbqQuery> array(queries);
    // Copies the list handles into the array, and from here on the document owns the lists.
    array[count] = query;
    doc->queryCount = static_cast<std::int16_t>(count + 1);
    // The new query becomes current, so lists stored next go into it.
    doc->currentQuery = static_cast<std::int16_t>(count);
    doc->modified = 1;
    return count;
}

std::int16_t FlagOf(const DbqQuery& query, QueryFlag flag)
{
    switch (flag) {
    case QueryFlag::Union: return query.unionType;
    case QueryFlag::Distinct: return query.distinct;
    case QueryFlag::JoinType: return query.joinType;
    case QueryFlag::GroupFlag: break;
    }
    return query.groupFlag;
}

void SetFlag(DbqQuery& query, QueryFlag flag, std::int16_t value)
{
    switch (flag) {
    case QueryFlag::Union: query.unionType = value; break;
    case QueryFlag::Distinct: query.distinct = value; break;
    case QueryFlag::JoinType: query.joinType = value; break;
    case QueryFlag::GroupFlag: query.groupFlag = value; break;
    }
}

// On failure value keeps what the caller put there.
bool GetQueryFlag(DbqHandle document, int query, QueryFlag flag, std::int16_t& value)
{
    DocView doc(document);
    if (!doc)
        return false;
    // -4 stands for the current query. With none current it turns into -3 and fails the range test
    // below.
    if (query == -4)
        query = doc->currentQuery;
    if (query < 0 || query >= doc.Queries())
        return false;
    Locked<DbqQuery> array(doc->queries);
    value = FlagOf(array[query], flag);
    return true;
}

bool SetQueryFlag(DbqHandle document, int query, QueryFlag flag, std::int16_t value)
{
    DocView doc(document);
    if (!doc)
        return false;
    if (query == -4)
        query = doc->currentQuery;
    if (query < 0 || query >= doc.Queries())
        return false;
    Locked<DbqQuery> array(doc->queries);
    SetFlag(array[query], flag, value);
    doc->modified = 1;
    return true;
}

// Takes only a real query number, not -4, and leaves the modified flag alone.
bool MakeCurrent(DbqHandle document, int query)
{
    DocView doc(document);
    if (!doc || query < 0 || query >= doc.Queries())
        return false;
    doc->currentQuery = static_cast<std::int16_t>(query);
    return true;
}

// The first table that matches by name or alias wins, so an alias on table 0 is found before the
// same word as the name of table 1.
int FindTable(DbqHandle document, std::string_view nameOrAlias)
{
    DocView doc(document);
    if (!doc)
        return -1;
    Locked<DbqTable> tables(doc->tables);
    for (int i = 0; tables && i < doc.Tables(); ++i) {
        if (Same(tables[i].name, sizeof tables[i].name, nameOrAlias) ||
            Same(tables[i].alias, sizeof tables[i].alias, nameOrAlias))
            return i;
    }
    return -1;
}

int AddTable(DbqHandle document, std::string_view name, std::string_view description)
{
    // The search covers aliases too: if "ORDERS" has the alias "A", adding "A" returns the
    // position of "ORDERS", and the description given is ignored.
    int found = FindTable(document, name);
    if (found >= 0)
        return found;
    DbqHandle tables;
    int count;
    {
        DocView doc(document);
        if (!doc || doc.Tables() >= 0x7FFF)
            return -1;
        tables = doc->tables;
        count = doc.Tables();
    }
    if (!GrowBy(tables, count, sizeof(DbqTable)))
        return -1;
    DocView doc(document);
    doc->tables = tables;
    Locked<DbqTable> array(tables);
    DbqTable& table = array[count];
    // The grown part of the block may hold anything. Zeroing it gives the new table an empty alias
    // and no columns.
    std::memset(&table, 0, sizeof table);
    CopyToField(table.name, sizeof table.name, name);
    CopyToField(table.description, sizeof table.description, description);
    doc->tableCount = static_cast<std::int16_t>(count + 1);
    doc->modified = 1;
    return count;
}

// The alias is stored without setting the modified flag.
bool SetTableAlias(DbqHandle document, int table, std::string_view alias)
{
    DocView doc(document);
    if (!doc || table < 0 || table >= doc.Tables())
        return false;
    Locked<DbqTable> array(doc->tables);
    return CopyToField(array[table].alias, sizeof array[table].alias, alias);
}

int AppendColumn(DbqHandle document, int table, const DbqColumn& column)
{
    DbqHandle columns;
    int count;
    {
        // Both locks end with this scope, before the column block is grown.
        DocView doc(document);
        if (!doc || table < 0 || table >= doc.Tables())
            return -1;
        Locked<DbqTable> array(doc->tables);
        columns = array[table].columns;
        count = Held(columns, array[table].columnCount, sizeof(DbqColumn));
        if (count >= 0x7FFF)
            return -1;
    }
    if (!GrowBy(columns, count, sizeof(DbqColumn)))
        return -1;
    DocView doc(document);
    Locked<DbqTable> array(doc->tables);
    // The handle goes back into the table entry, since a first column creates the block and growth
    // may change it.
    array[table].columns = columns;
    Locked<DbqColumn> target(columns);
    target[count] = column;
    array[table].columnCount = static_cast<std::int16_t>(count + 1);
    doc->modified = 1;
    // A third column added to table 1 returns 1, while the table's column count becomes 3.
    return table;
}

bool FindColumn(DbqHandle document, int table, std::string_view name, DbqColumn& column)
{
    DocView doc(document);
    if (!doc || table < 0 || table >= doc.Tables())
        return false;
    Locked<DbqTable> array(doc->tables);
    Locked<DbqColumn> columns(array[table].columns);
    // Runs from the end so that the last of several columns with one name is found. On failure
    // column is not touched.
    for (int i = Held(array[table].columns, array[table].columnCount, sizeof(DbqColumn)) - 1; i >= 0; --i) {
        if (FieldText(columns[i].name, sizeof columns[i].name) == name) {
            column = columns[i];
            return true;
        }
    }
    return false;
}

// The current query's list of a kind (5: the sort list), read or replaced;
// false when the document has no such list.
bool ListOf(DocView& doc, int kind, DbqHandle& list)
{
    // The sort list hangs on the document itself, so it can be had without a current query.
    if (kind == kSort) {
        list = doc->sortList;
        return true;
    }
    int current = doc->currentQuery;
    if (kind < kSelect || kind > kHaving || current < 0 || current >= doc.Queries())
        return false;
    Locked<DbqQuery> queries(doc->queries);
    list = queries[current].lists[kind - 1];
    return true;
}

// Tests nothing itself. ListOf must have succeeded for the same kind first, as in StoreList.
void PutList(DocView& doc, int kind, DbqHandle list)
{
    if (kind == kSort) {
        doc->sortList = list;
        return;
    }
    Locked<DbqQuery> queries(doc->queries);
    queries[doc->currentQuery].lists[kind - 1] = list;
}

DbqHandle CopyCurrentList(DbqHandle document, int kind)
{
    DocView doc(document);
    DbqHandle source;
    if (!doc || !ListOf(doc, kind, source))
        return 0;
    DbqHandle copy = CopyList(source);
    DbqHandle prompts = 0;
    // Prompts belong to the document and not to a query, so the list copy carries all of them,
    // whichever kind was asked for.
    bool copied = copy && CopyPrompts(doc->prompts, doc.Prompts(), prompts);
    ListView view(copy);
    if (!view || !copied) {
        view.Release();
        FreeList(copy);
        Free(prompts);
        return 0;
    }
    // A sort list copy also gets the number of the current query.
    view->query = doc->currentQuery;
    view->prompts = prompts;
    view->promptCount = static_cast<std::int16_t>(doc.Prompts());
    return copy;
}

bool StoreList(DbqHandle document, DbqHandle& list)
{
    DocView doc(document);
    ListView view(list);
    DbqHandle replaced = 0;
    int kind = view ? view->kind : 0;
    if (!doc || !view || !ListOf(doc, kind, replaced))
        return view.Release(), FreeList(list), false;
    DbqHandle listPrompts = view->prompts;
    int count = PromptsIn(listPrompts, view->promptCount);
    DbqHandle prompts = 0;
    // The prompts are copied before anything old is freed, so a failure here leaves the document
    // as it was and costs only the list.
    if (!CopyPrompts(listPrompts, count, prompts))
        return view.Release(), FreeList(list), false;
    DbqHandle old = doc->prompts;
    FreePrompts(old, doc.Prompts());
    doc->prompts = prompts;
    doc->promptCount = static_cast<std::int16_t>(count);
    FreePrompts(listPrompts, count);
    // The document now has its own copy of the prompts, and the stored list must not keep the
    // handle of the freed ones.
    view->prompts = 0;
    view->promptCount = 0;
    view.Release();
    // ListOf fetched this handle earlier. PutList then overwrites the place where it stood.
    FreeList(replaced);
    PutList(doc, kind, list);
    // The caller's handle is cleared because the document owns the list now.
    list = 0;
    doc->modified = 1;
    return true;
}

} // namespace dbq
