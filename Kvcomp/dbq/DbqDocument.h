// A query document: what the readers fill and the SQL builder and the
// accessors read, held in global-memory blocks under one handle.
#pragma once

#include "DbqBlock.h"
#include "DbqLayouts.h"

#include <cstdint>
#include <string_view>

namespace dbq {

// The document block locked, with its array counts checked against their blocks.
class DocView {
public:
    explicit DocView(DbqHandle document);
    explicit operator bool() const { return fDoc != nullptr; }
    DbqDocument* operator->() const { return fDoc; }
    DbqDocument& operator*() const { return *fDoc; }
    int Queries() const;
    int Tables() const;
    int Prompts() const;
    void Release() { fLock.Release(); fDoc = nullptr; }

private:
    Locked<DbqDocument> fLock;
    DbqDocument* fDoc = nullptr;
};

enum class DocText { SystemName, Text2, Text3, Text4, Directory };

// A document for a path split behind its last "/"; 0 on failure.
DbqHandle CreateDocument(std::string_view path);
// 0, or -1 when the document cannot be locked (it then stays).
int FreeDocument(DbqHandle& document);

// Each setter gives false when the document cannot be locked or the text
// does not fit its field (it is then cut between characters).
bool SetText(DbqHandle document, DocText which, std::string_view text);
bool SetValue6(DbqHandle document, std::int16_t value);
bool SetSettings1(DbqHandle document, const DbqSettings1& settings);
bool SetSettings2(DbqHandle document, const DbqSettings2& settings);
// The document takes the block; the one it replaces is freed.
bool SetAttachment(DbqHandle document, int which, DbqHandle block);
bool SetModified(DbqHandle document, std::int16_t modified);

// The new query's number, or -1.
int AddQuery(DbqHandle document, std::int16_t unionType);
enum class QueryFlag { Union, Distinct, JoinType, GroupFlag };
bool SetQueryFlag(DbqHandle document, int query, QueryFlag flag, std::int16_t value);
bool GetQueryFlag(DbqHandle document, int query, QueryFlag flag, std::int16_t& value);
bool MakeCurrent(DbqHandle document, int query);

// The table's position (an existing table of that name or alias is reused), or -1.
int AddTable(DbqHandle document, std::string_view name, std::string_view description);
int FindTable(DbqHandle document, std::string_view nameOrAlias);
bool SetTableAlias(DbqHandle document, int table, std::string_view alias);
// The table's position, or -1.
int AppendColumn(DbqHandle document, int table, const DbqColumn& column);
// The last column of that name; false when there is none.
bool FindColumn(DbqHandle document, int table, std::string_view name, DbqColumn& column);

// A copy of the current query's list of a kind (5: the sort list) with all
// the document's prompts; 0 on failure.
DbqHandle CopyCurrentList(DbqHandle document, int kind);
// The list replaces the current query's list of its kind, its prompts become
// the document's; the document owns the list afterwards, even on failure.
bool StoreList(DbqHandle document, DbqHandle& list);

// The display set: a column inserted at a position (-2 appends), an item or
// a text set in the first free entry; the set then replaces the document's.
bool InsertDisplayColumn(DbqDisplaySet& set, int position, const DbqDisplayColumn& column);
bool AddDisplayItem(DbqDisplaySet& set, const DbqDisplayItem& item);
bool AddDisplayTextSet(DbqDisplaySet& set, const DbqDisplayTextSet& textSet);
void FreeDisplayArrays(DbqDisplaySet& set);
bool ReplaceDisplaySet(DbqHandle document, const DbqDisplaySet& set);
// Deep copies of the arrays whose count is not 0; false frees what it made.
bool CopyDisplayArrays(const DbqDisplaySet& source, DbqDisplaySet& copy);

} // namespace dbq
