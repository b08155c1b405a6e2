/* The query program's view of KVDBQ32.so: the library is loaded by path,
   its functions bound by ordinal, a query file read, walked, turned into SQL
   and freed. Usage: dbq_client LIBRARY QUERYFILE; exits 0 when all holds. */
#include "dbq.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

typedef void* (*Lookup)(uint32_t);

static int g_faults = 0;

static void Expect(int condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "dbq_client: %s\n", what);
        ++g_faults;
    }
}

static void WalkLists(Lookup lookup, DBQHANDLE document)
{
    __typeof__(&DbqGetItemList) getList = (__typeof__(&DbqGetItemList))lookup(44);
    __typeof__(&DbqFreeItemList) freeList = (__typeof__(&DbqFreeItemList))lookup(45);
    __typeof__(&DbqListCount) count = (__typeof__(&DbqListCount))lookup(47);
    __typeof__(&DbqListItemText) itemText = (__typeof__(&DbqListItemText))lookup(49);
    for (int kind = 1; kind <= 5; ++kind) {
        DBQHANDLE list = 0;
        if (getList(document, kind, &list) != 0)
            continue;
        for (uint32_t i = 0; i < count(list); ++i) {
            char text[512];
            int16_t type = 0;
            Expect(itemText(list, (int32_t)i, text, ',', sizeof text, &type) > 0, "an item reads");
        }
        Expect(freeList(&list) == 0 && list == 0, "a list copy is freed");
    }
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: dbq_client LIBRARY QUERYFILE\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "dbq_client: %s\n", dlerror());
        return 2;
    }
    Lookup lookup = (Lookup)dlsym(library, "DbqProcByOrdinal");
    Expect(lookup != NULL, "the lookup is exported");
    if (!lookup)
        return 1;
    for (uint32_t ordinal = 2; ordinal <= 60; ++ordinal) {
        if (ordinal != 23)
            Expect(lookup(ordinal) != NULL, "ordinals 2 to 60 are bound");
    }
    Expect(lookup(1) == NULL && lookup(23) == NULL && lookup(61) == NULL && lookup(0) == NULL,
           "ordinals 1, 23 and 61 give null");
    Expect(dlsym(library, "DbqReadFile") == NULL, "no function is exported by name");

    DBQHANDLE document = ((__typeof__(&DbqReadFile))lookup(2))(argv[2]);
    Expect(document != 0, "the query file reads");
    char name[DBQ_TABLE_NAME_MAX], description[DBQ_TABLE_DESCRIPTION_MAX];
    int32_t tables = ((__typeof__(&DbqGetTableCount))lookup(39))(document);
    Expect(tables > 0, "the document has tables");
    for (int32_t t = 0; t < tables; ++t)
        Expect(((__typeof__(&DbqGetTable))lookup(40))(document, t, name, description) == t, "a table reads");
    WalkLists(lookup, document);
    DBQHANDLE sql = 0;
    Expect(((__typeof__(&DbqBuildSql))lookup(4))(document, &sql, 0, 0) == 0 && sql != 0, "the SQL is built");
    const char* text = (const char*)((__typeof__(&DbqLock))lookup(27))(sql, 0);
    Expect(text && strncmp(text, "SELECT ", 7) == 0, "the SQL is a SELECT");
    printf("%s\n", text ? text : "");
    ((__typeof__(&DbqUnlock))lookup(30))(sql);
    ((__typeof__(&DbqFree))lookup(26))(sql);
    Expect(((__typeof__(&DbqFreeDocument))lookup(3))(&document) == 0 && document == 0, "the document is freed");

    /* Slots are reused lowest first: with the table empty, 256 new blocks
       take slots 1 to 256 in order, so no block of the document is left. */
    __typeof__(&DbqAlloc) alloc = (__typeof__(&DbqAlloc))lookup(25);
    DBQHANDLE blocks[256];
    for (int i = 0; i < 256; ++i) {
        blocks[i] = alloc(0, 1, 0);
        Expect((blocks[i] & 0x3FFFFF) == (DBQHANDLE)(i + 1), "the handle table is empty");
    }
    for (int i = 0; i < 256; ++i)
        ((__typeof__(&DbqFree))lookup(26))(blocks[i]);
    /* The query program keeps the library loaded until it ends. */
    return g_faults ? 1 : 0;
}
