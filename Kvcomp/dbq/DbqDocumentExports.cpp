// The document accessors the query program binds: texts, settings,
// attachments, the display set, tables and query flags.
#include "dbq.h"

#include "DbqDocument.h"
#include "DbqItemList.h"
#include "DbqText.h"

#include <cstring>

using namespace dbq;

namespace {

// A failure and a flag of 0 both give 0. The cast through 16 bits makes a stored -1 come out as
// 65535.
uint32_t Flag(DBQHANDLE document, int32_t query, QueryFlag flag)
{
    std::int16_t value = 0;
    return GetQueryFlag(document, query, flag, value) ? static_cast<std::uint16_t>(value) : 0;
}

} // namespace

extern "C" {

int32_t DbqFreeDocument(DBQHANDLE* document)
{
    return document ? FreeDocument(*document) : -1;
}

// The buffer must have room for DBQ_SYSTEM_NAME_MAX bytes, because that is the size CopyToField is
// given. The other text getters rely on their own constants in the same way.
int32_t DbqGetSystemName(DBQHANDLE document, char* buffer)
{
    DocView doc(document);
    if (!doc || !buffer)
        return -1;
    CopyToField(buffer, DBQ_SYSTEM_NAME_MAX, FieldText(doc->systemName, sizeof doc->systemName));
    return 0;
}

int32_t DbqGetText2(DBQHANDLE document, char* buffer)
{
    DocView doc(document);
    if (!doc || !buffer)
        return -1;
    CopyToField(buffer, DBQ_TEXT2_MAX, FieldText(doc->text2, sizeof doc->text2));
    return 0;
}

int32_t DbqGetText4(DBQHANDLE document, char* buffer)
{
    DocView doc(document);
    if (!doc || !buffer)
        return -1;
    CopyToField(buffer, DBQ_TEXT4_MAX, FieldText(doc->text4, sizeof doc->text4));
    // Reading this text also sets the modified flag, which the getters for the system name and
    // text2 do not do.
    doc->modified = 1;
    return 0;
}

int32_t DbqGetSettings1(DBQHANDLE document, DbqSettings1* settings)
{
    DocView doc(document);
    if (!doc || !settings)
        return -1;
    *settings = doc->settings1;
    return 0;
}

int32_t DbqGetSettings2(DBQHANDLE document, DbqSettings2* settings)
{
    DocView doc(document);
    if (!doc || !settings)
        return -1;
    *settings = doc->settings2;
    return 0;
}

// Without copy the result is the document's own block, which the caller must not free. With copy
// it is a new block that belongs to the caller. A missing attachment gives 0 either way, and -1
// means that the lock or the copy failed.
DBQHANDLE DbqGetAttachment1(DBQHANDLE document, int32_t copy)
{
    DocView doc(document);
    if (!doc)
        return static_cast<DBQHANDLE>(-1);
    if (!copy || !doc->attachment1)
        return doc->attachment1;
    Locked<std::uint8_t> bytes(doc->attachment1);
    DbqHandle made = bytes ? AllocCopy(bytes.get(), bytes.Bytes()) : 0;
    return made ? made : static_cast<DBQHANDLE>(-1);
}

// Hands out the document's own block. 0 can mean no attachment or a document that could not be
// locked.
DBQHANDLE DbqGetAttachment2(DBQHANDLE document)
{
    DocView doc(document);
    return doc ? doc->attachment2 : 0;
}

// A shallow result shares its arrays with the document and must not go to DbqFreeDisplaySet, which
// would free them. A deep result has arrays of its own. Since empty arrays leave their entries in
// the block unchanged, those should be 0 before the call if the block is to be freed later.
int32_t DbqGetDisplaySet(DBQHANDLE document, int32_t deep, DBQHANDLE block)
{
    DocView doc(document);
    Locked<DbqDisplaySet> set(block);
    if (!doc || !set || set.Bytes() < sizeof(DbqDisplaySet))
        return -1;
    if (!deep) {
        *set = doc->display;
        return 0;
    }
    return CopyDisplayArrays(doc->display, *set) ? 0 : -1;
}

int32_t DbqFreeDisplaySet(DBQHANDLE* block)
{
    if (!block)
        return -1;
    {
        // The set must be unlocked before its block is freed, hence the inner scope. A block that
        // is too small is refused and nothing is freed.
        Locked<DbqDisplaySet> set(*block);
        if (!set || set.Bytes() < sizeof(DbqDisplaySet))
            return -1;
        FreeDisplayArrays(*set);
    }
    Free(*block);
    *block = 0;
    return 0;
}

int32_t DbqGetTableCount(DBQHANDLE document)
{
    DocView doc(document);
    return doc ? doc.Tables() : -1;
}

// Returns the position itself, so 0 is a success and only -1 a failure. A null name or description
// is skipped.
int32_t DbqGetTable(DBQHANDLE document, int32_t position, char* name, char* description)
{
    DocView doc(document);
    if (!doc || position < 0 || position >= doc.Tables())
        return -1;
    Locked<DbqTable> tables(doc->tables);
    const DbqTable& table = tables[position];
    if (name)
        CopyToField(name, DBQ_TABLE_NAME_MAX, FieldText(table.name, sizeof table.name));
    if (description)
        CopyToField(description, DBQ_TABLE_DESCRIPTION_MAX, FieldText(table.description, sizeof table.description));
    return position;
}

// The buffer is emptied first, so it holds an empty string on failure. A table without an alias
// gives 0, just like a bad position.
int32_t DbqGetTableAlias(DBQHANDLE document, int32_t position, char* alias)
{
    if (!alias)
        return 0;
    *alias = '\0';
    DocView doc(document);
    if (!doc || position < 0 || position >= doc.Tables())
        return 0;
    Locked<DbqTable> tables(doc->tables);
    CopyToField(alias, DBQ_TABLE_ALIAS_MAX, FieldText(tables[position].alias, sizeof tables[position].alias));
    return *alias ? 1 : 0;
}

// A query of -4 asks for the current one, as in the other flag getters.
uint32_t DbqGetJoinType(DBQHANDLE document, int32_t query)
{
    return Flag(document, query, QueryFlag::JoinType);
}

uint32_t DbqGetGroupFlag(DBQHANDLE document, int32_t query)
{
    return Flag(document, query, QueryFlag::GroupFlag);
}

uint32_t DbqGetDistinct(DBQHANDLE document, int32_t query)
{
    return Flag(document, query, QueryFlag::Distinct);
}

uint32_t DbqGetPromptCount(DBQHANDLE document)
{
    DocView doc(document);
    return doc ? static_cast<std::uint16_t>(doc.Prompts()) : 0;
}

// A document that cannot be locked gives 65535, which is -1 cut to 16 bits.
uint32_t DbqGetDialect(DBQHANDLE document)
{
    DocView doc(document);
    return static_cast<std::uint16_t>(doc ? doc->dialect : -1);
}

int32_t DbqSetDialect(DBQHANDLE document, int32_t dialect)
{
    DocView doc(document);
    if (!doc)
        return -1;
    // Only the low 16 bits are kept, so 65537 is stored as 1.
    doc->dialect = static_cast<std::int16_t>(dialect);
    doc->modified = 1;
    return 0;
}

// The library's text scanner finds nothing, so no text is replaced and
// the document, its modified flag included, stays as it was.
int32_t DbqReplaceText(DBQHANDLE document, const char* find, const char* replacement)
{
    DocView doc(document);
    return doc ? 0 : -1;
}

} // extern "C"
