/* The exports of KVDBQ32.so, bound by ordinal through DbqProcByOrdinal, the
   library's only exported name: the prototypes below give the type of each
   ordinal's function. Handles are 32-bit numbers of the library's handle
   table; texts are zero-terminated UTF-8. */
#ifndef KV_DBQ_H
#define KV_DBQ_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t DBQHANDLE;
struct DbqSettings1;
struct DbqSettings2;
struct DbqPrompt;

/* The longest outputs of the exports that take a buffer without its size,
   zero byte included; input that would need more is refused. */
#define DBQ_MESSAGE_MAX 1024 /* DbqFormatMessage */
#define DBQ_MASK_MAX 256     /* masks and mask sections */
#define DBQ_NUMBER_MAX 320   /* number texts of DbqRoundNumberText and the formatters */
#define DBQ_NAME_PART_MAX 129 /* each part of DbqSplitTableName */
#define DBQ_QUALIFIED_MAX 48  /* DbqQualifyTableName */
#define DBQ_SYSTEM_NAME_MAX 11
#define DBQ_TEXT2_MAX 181
#define DBQ_TEXT4_MAX 92
#define DBQ_TABLE_NAME_MAX 37
#define DBQ_TABLE_ALIAS_MAX 43
#define DBQ_TABLE_DESCRIPTION_MAX 51

/* The function of an ordinal from 2 to 60; null for 1, 23 and any other. */
__attribute__((visibility("default"))) void* DbqProcByOrdinal(uint32_t ordinal);

DBQHANDLE DbqReadFile(const char* path);                                                     /* 2 */
/* 0 when freed, with the caller's variable set to 0; a handle that was already freed gives -1. */
int32_t DbqFreeDocument(DBQHANDLE* document);                                                /* 3 */
/* The text behind sql is the caller's, to be released with DbqFree. */
int32_t DbqBuildSql(DBQHANDLE document, DBQHANDLE* sql, uint32_t option1, uint32_t option2); /* 4 */
int32_t DbqGetSystemName(DBQHANDLE document, char* buffer);                                  /* 5 */
int32_t DbqGetText2(DBQHANDLE document, char* buffer);                                       /* 6 */
int32_t DbqGetSettings1(DBQHANDLE document, struct DbqSettings1* settings);                  /* 7 */
int32_t DbqGetSettings2(DBQHANDLE document, struct DbqSettings2* settings);                  /* 8 */
/* With copy 0 the answer is the document's own handle, which the caller must not free; otherwise
   it is a new block that the caller frees. No attachment gives 0, and document handle 0 gives
   0xFFFFFFFF. */
DBQHANDLE DbqGetAttachment1(DBQHANDLE document, int32_t copy);                               /* 9 */
DBQHANDLE DbqGetAttachment2(DBQHANDLE document);                                             /* 10 */
/* The caller makes the block, large enough for a DbqDisplaySet. With deep 0 the array handles in
   it are still the document's; otherwise the arrays are copies. */
int32_t DbqGetDisplaySet(DBQHANDLE document, int32_t deep, DBQHANDLE block);                 /* 11 */
/* Frees the block and the arrays its handles name, so a set fetched with deep 0 must be cleared
   first or the document loses its arrays. */
int32_t DbqFreeDisplaySet(DBQHANDLE* block);                                                 /* 12 */
/* Reading this text also marks the document as modified. */
int32_t DbqGetText4(DBQHANDLE document, char* buffer);                                       /* 13 */
/* Query -4 is the current one, and part -5 matches whatever part. An item without prompts gives 0,
   an item that does not exist -1. */
int32_t DbqCountPrompts(DBQHANDLE list, int32_t query, int32_t item, int32_t part);          /* 14 */
/* With -5 for part and partIndex, success is answered with -5 too, so a negative result alone is
   no sign of failure. */
int32_t DbqGetPrompt(DBQHANDLE list, int32_t query, int32_t item, int32_t part, int32_t partIndex,
                     struct DbqPrompt* prompt);                                              /* 15 */
int32_t DbqGetPromptAt(DBQHANDLE list, int32_t position, struct DbqPrompt* prompt);          /* 16 */
/* Works in place: text must have room for DBQ_NUMBER_MAX bytes, not just for the number passed in. */
int32_t DbqRoundNumberText(char* text, int32_t decimals, int32_t length, int32_t pad);       /* 17 */
char* DbqEditCodeToMask(uint32_t code, int32_t length, int32_t decimals, char* mask);        /* 18 */
char* DbqEditWordToMask(const char* word, int32_t decimals, char* mask);                     /* 19 */
int32_t DbqSplitMask(const char* mask, char* positive, char* negative, char* zero, char* positiveDecimals,
                     char* negativeDecimals, char* zeroDecimals, int32_t* positiveCount,
                     int32_t* negativeCount, int32_t* zeroCount);                            /* 20 */
int32_t DbqApplyMaskSection(const char* integerMask, const char* decimalMask, int32_t decimals,
                            const char* number, int32_t unused, int32_t width, char* output); /* 21 */
int32_t DbqIsZeroText(const char* text, int32_t length);                                     /* 22 */
int32_t DbqCheckMask(const char* mask, void* window, const char* caption, char* output);     /* 24 */
DBQHANDLE DbqAlloc(uint32_t flags, uint32_t size, uint32_t options);                         /* 25 */
int32_t DbqFree(DBQHANDLE handle);                                                           /* 26 */
void* DbqLock(DBQHANDLE handle, uint32_t options);                                           /* 27 */
DBQHANDLE DbqReAlloc(DBQHANDLE handle, uint32_t size, uint32_t flags, uint32_t options);     /* 28 */
uint32_t DbqSize(DBQHANDLE handle);                                                          /* 29 */
int32_t DbqUnlock(DBQHANDLE handle);                                                         /* 30 */
void DbqOutOfMemory(void);                                                                   /* 31 */
void DbqCopyBytes(void* destination, const void* source, uint32_t count);                    /* 32 */
char* DbqPathDirectory(const char* path, char* buffer, uint32_t size);                       /* 33 */
char* DbqPathFileName(const char* path, char* buffer, uint32_t size);                        /* 34 */
int32_t DbqFormatWithMask(const char* mask, const char* number, int32_t unused, int32_t width,
                          char* output);                                                     /* 35 */
int32_t DbqFormatFieldValue(char* value, int32_t length, int32_t type, uint32_t format, int32_t dateForm,
                            uint32_t delimiter, int32_t listSeparator);                      /* 36 */
char* DbqFormatMessage(void* instance, char* buffer, uint32_t id, ...);                      /* 37 */
/* widget is a QWidget. A direction in which the window is not smaller than its parent or screen
   keeps its position; 400 wide over an area of 1000 starting at 0 goes to 300. Null gives 0,
   otherwise 1. */
int32_t DbqCenterWindow(void* widget);                                                       /* 38 */
int32_t DbqGetTableCount(DBQHANDLE document);                                                /* 39 */
int32_t DbqGetTable(DBQHANDLE document, int32_t position, char* name, char* description);    /* 40 */
/* 0 both for a table without an alias and for a position that has no table. */
int32_t DbqGetTableAlias(DBQHANDLE document, int32_t position, char* alias);                 /* 41 */
uint32_t DbqGetJoinType(DBQHANDLE document, int32_t query);                                  /* 42 */
/* A 16-bit value: a flag of -1 comes back as 0xFFFF. */
uint32_t DbqGetGroupFlag(DBQHANDLE document, int32_t query);                                 /* 43 */
/* Kinds are 1 to 5, of which 5 can be had without a query. The list is a copy to be freed with
   DbqFreeItemList; on failure *list is 0. */
int32_t DbqGetItemList(DBQHANDLE document, int32_t kind, DBQHANDLE* list);                   /* 44 */
int32_t DbqFreeItemList(DBQHANDLE* list);                                                    /* 45 */
uint32_t DbqGetItemCount(DBQHANDLE document, int32_t query, int32_t kind);                   /* 46 */
/* An invalid handle gives 0xFFFF, not -1. */
uint32_t DbqListCount(DBQHANDLE list);                                                       /* 47 */
int32_t DbqListItemLength(DBQHANDLE list, int32_t position);                                 /* 48 */
/* Needs size to be at least DbqListItemLength, which counts the zero bytes: strings A, B and C
   need 7. Less gives -1 and leaves type untouched. Separator 0 keeps the zeros between strings; a
   comma gives A,B,C. */
int32_t DbqListItemText(DBQHANDLE list, int32_t position, char* buffer, uint32_t separator, int32_t size,
                        int16_t* type);                                                      /* 49 */
uint32_t DbqListItemType(DBQHANDLE list, int32_t position);                                  /* 50 */
uint32_t DbqGetPromptCount(DBQHANDLE document);                                              /* 51 */
/* A number counts from 1 and sets cursor; number 0 then goes on to the next string. At the end the
   answer is null and length 0. */
const char* DbqNextString(const char* text, int32_t number, const char** cursor, int32_t* length); /* 52 */
uint32_t DbqGetDistinct(DBQHANDLE document, int32_t query);                                  /* 53 */
/* Returns the item's length; the text handle stays the list's and is not to be freed. */
int32_t DbqListItemHandle(DBQHANDLE list, int32_t position, DBQHANDLE* text);                /* 54 */
uint32_t DbqGetDialect(DBQHANDLE document);                                                  /* 55 */
int32_t DbqReplaceText(DBQHANDLE document, const char* find, const char* replacement);       /* 56 */
void DbqSplitTableName(const char* name, char* library, char* file, char* member);           /* 57 */
int32_t DbqSetDialect(DBQHANDLE document, int32_t dialect);                                  /* 58 */
char* DbqQualifyTableName(const char* name, int32_t flag, char* output);                     /* 59 */
const char* DbqFindUnquoted(const char* text, uint32_t character);                           /* 60 */

#ifdef __cplusplus
}
#endif

#endif
