/* The analysis client library PVAPI32.so: the exports its callers bind by
 * name (with C linkage), their result codes, message kinds, fixed record
 * sizes and the data-format record. One header for the library and KVPVX
 * (the records of views, groups, lists and settings in pvapi32views.h). */
#ifndef PVAPI32_H
#define PVAPI32_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* An instance of the library: a 32-bit id from its table; 0 is never one. */
typedef int32_t PVAPI_HANDLE;

/* Result codes. */
enum {
    PVAPI_OK = 0,
    PVAPI_SEND_FAILED = 1,       /* sending failed, the wait ended without a reply, or was cancelled */
    PVAPI_GIVEN_UP = 2,          /* initialisation: no server chosen, the list cancelled, unreachable when silent */
    PVAPI_NO_INSTANCE = 10000,   /* not a handle of the table, or an instance without connection */
    PVAPI_NOT_HANDED_OUT = 10001,/* PVAPIFree: not a block of this instance */
    PVAPI_BAD_VALUE = 10002,     /* a reply's value does not fit its record field */
    PVAPI_NO_SERVER = 10003,
    PVAPI_CONNECT_FAILED = 10004,/* initialisation: the connection or the handshake failed */
    PVAPI_BAD_REPLY = 10005,     /* another code, only a server message, a status other than "1", or unreadable */
    PVAPI_FIELD_COUNT = 10006    /* another number of fields than the function expects */
};

/* Kinds of the messages the library shows or hands to the callback. */
enum {
    PVAPI_MSG_WARNING = 0,
    PVAPI_MSG_ERROR = 1,
    PVAPI_MSG_INFORMATION = 2,
    PVAPI_MSG_CONFIRMATION = 3,
    PVAPI_MSG_CUSTOM = 4
};

/* Sizes of the fixed text records, their NUL included. A longer text is cut
 * to the record's size less one byte, on a character boundary. */
enum {
    PVAPI_SERVER_NAME_SIZE = 101,
    PVAPI_USER_ID_SIZE = 31,
    PVAPI_PASSWORD_SIZE = 201,
    PVAPI_DATABASE_NAME_SIZE = 36,
    PVAPI_BLOB_NAME_SIZE = 51,
    /* What LoadModelDefn and LoadLookupDefn write at most into their name
     * and text buffers (cut on a character boundary, NUL included). */
    PVAPI_DEFN_NAME_SIZE = 261,
    PVAPI_DEFN_TEXT_SIZE = 4096
};

/* The data-format record of PVAPILoadDatabaseFormats and
 * PVAPISaveDatabaseFormats: 220 bytes, numbers little-endian. */
#pragma pack(push, 1)
typedef struct PVAPI_DATAFORMAT_T {
    char key[101];        /* format key text */
    char database[36];    /* database (model) name */
    int16_t value16;      /* reply field 2 */
    int8_t value8a;       /* reply field 3 */
    int8_t value8b;       /* reply field 4 */
    uint8_t unset[4];     /* not set by the library */
    int32_t value32;      /* reply field 5 */
    char text31[31];      /* reply field 6 */
    char text32[32];      /* reply field 7 */
    double scale;         /* reply field 8 */
} PVAPI_DATAFORMAT_T;
#pragma pack(pop)

/* A name with its number (users and groups): 35 bytes. */
#pragma pack(push, 1)
typedef struct PVAPI_NAMENUMBER_T {
    char name[31];
    int32_t number;
} PVAPI_NAMENUMBER_T;

/* A password record: 280 bytes, numbers little-endian. */
typedef struct PVAPI_PASSRECORD_T {
    char userId[31];
    char password[201];
    int32_t value232;
    int32_t value236;
    int32_t recordNumber;
    char database[36];
} PVAPI_PASSRECORD_T;
#pragma pack(pop)

/* Receives every message the library would show, once registered. */
typedef void (*PVAPI_MESSAGE_CALLBACK)(const char* text, int32_t kind);

/* A call on an instance that is waiting for its server, made from an event
 * handled during that wait, fails at once and changes nothing: 10004 for the
 * initialisations, 1 for the other functions with result codes, -1 for the
 * deletes, null for the loads and 10005 for RunKestrovaCommand. */

#define PVAPI_EXPORT __attribute__((visibility("default")))

PVAPI_EXPORT int32_t KvlPVAPIInit(const char* serverName, PVAPI_HANDLE* handle, int32_t applicationId);
PVAPI_EXPORT int32_t PVAPIInit(const char* serverName, PVAPI_HANDLE* handle);
PVAPI_EXPORT int32_t PVAPITerm(PVAPI_HANDLE handle);
PVAPI_EXPORT int32_t PVAPILogin(PVAPI_HANDLE handle, const char* userId, const char* password);
PVAPI_EXPORT int32_t PVAPILogoff(PVAPI_HANDLE handle);
PVAPI_EXPORT int32_t PVAPIFree(PVAPI_HANDLE handle, void* block);
PVAPI_EXPORT int32_t PVAPILoadDatabaseFormats(PVAPI_HANDLE handle, PVAPI_DATAFORMAT_T** records, int32_t* count,
                                              int32_t keyMode);
PVAPI_EXPORT int32_t PVAPISaveDatabaseFormats(PVAPI_HANDLE handle, const char* databaseName,
                                              const PVAPI_DATAFORMAT_T* records, int32_t count);
PVAPI_EXPORT int32_t ListGroups(PVAPI_HANDLE handle, const char* user, int32_t* count, int32_t unused, int32_t* size,
                                char** buffer);
PVAPI_EXPORT int32_t ListModels(PVAPI_HANDLE handle, const char* user, const char* group, int32_t* count,
                                int32_t unused, int32_t* size, char** buffer);
PVAPI_EXPORT int32_t ListLookups(PVAPI_HANDLE handle, const char* user, const char* group, int32_t* count,
                                 int32_t unused, int32_t* size, char** buffer);
PVAPI_EXPORT int32_t DeleteGroup(PVAPI_HANDLE handle, const char* group);
PVAPI_EXPORT int32_t DeleteModel(PVAPI_HANDLE handle, const char* group, const char* name);
PVAPI_EXPORT int32_t DeleteLookup(PVAPI_HANDLE handle, const char* group, const char* name);
PVAPI_EXPORT void* LoadModelDefn(PVAPI_HANDLE handle, const char* group, char* name, char* text, int32_t* size);
PVAPI_EXPORT void* LoadLookupDefn(PVAPI_HANDLE handle, const char* group, char* name, char* text, int32_t* size);
PVAPI_EXPORT int32_t SaveModelDefn(PVAPI_HANDLE handle, const char* entry, const char* group, const char* third,
                                   uint16_t length, const void* data);
PVAPI_EXPORT int32_t SaveLookupDefn(PVAPI_HANDLE handle, const char* entry, const char* group, const char* third,
                                    uint16_t length, const void* data);
PVAPI_EXPORT int32_t RunKestrovaCommand(PVAPI_HANDLE handle, const void* command, int32_t length, void** reply,
                                        int32_t* replyLength);
PVAPI_EXPORT void RegisterMessageCallback(PVAPI_MESSAGE_CALLBACK callback);

/* Stored binary objects (BLOBs) of a type; names are 51-byte slots. */
PVAPI_EXPORT int32_t PVAPIGetBlobNames(PVAPI_HANDLE handle, int16_t type, int16_t* count, char** names);
PVAPI_EXPORT int32_t PVAPIGetBlob(PVAPI_HANDLE handle, int16_t type, const char* name, int32_t* length, void** data);
PVAPI_EXPORT int32_t PVAPISaveBlob(PVAPI_HANDLE handle, int16_t type, const char* name, int32_t length,
                                   const void* data);
PVAPI_EXPORT int32_t PVAPIIsBlob(PVAPI_HANDLE handle, int16_t type, const char* name, uint8_t* flag);
PVAPI_EXPORT int32_t PVAPIDeleteBlob(PVAPI_HANDLE handle, int16_t type, const char* name);
PVAPI_EXPORT int32_t PVAPIDeleteBLOBType(PVAPI_HANDLE handle, int16_t type);

/* Users, password records and group membership. The password records
 * handed out hold passwords in clear, as the server sends them. */
PVAPI_EXPORT int32_t PVAPIValidateUser(PVAPI_HANDLE handle, const char* userId, const char* password,
                                       PVAPI_PASSRECORD_T* record);
PVAPI_EXPORT int32_t PVAPISetPassRecord(PVAPI_HANDLE handle, PVAPI_PASSRECORD_T record, int32_t* number);
PVAPI_EXPORT int32_t PVAPIGetPassRecord(PVAPI_HANDLE handle, int32_t number, const char* database,
                                        PVAPI_PASSRECORD_T** record);
PVAPI_EXPORT int32_t PVAPIDeletePassRecord(PVAPI_HANDLE handle, int32_t number, const char* database);
PVAPI_EXPORT int32_t PVAPIDeleteWiredID(PVAPI_HANDLE handle, int32_t number);
PVAPI_EXPORT int32_t PVAPIDeleteFromGroup(PVAPI_HANDLE handle, int32_t user, int32_t group);
PVAPI_EXPORT int32_t PVAPIDeleteDatabase(PVAPI_HANDLE handle, const char* database);
PVAPI_EXPORT int32_t PVAPIAddToGroup(PVAPI_HANDLE handle, int32_t user, int32_t group, int16_t access);
PVAPI_EXPORT int32_t PVAPIModGroupAccess(PVAPI_HANDLE handle, int32_t user, int32_t group, int16_t access);
PVAPI_EXPORT int32_t PVAPIGetUserid(PVAPI_HANDLE handle, const char* userId, int32_t* number);
PVAPI_EXPORT int32_t PVAPIGetUsersAndGroups(PVAPI_HANDLE handle, PVAPI_NAMENUMBER_T** users, int32_t* userCount,
                                            PVAPI_NAMENUMBER_T** groups, int32_t* groupCount);
PVAPI_EXPORT int32_t PVAPIGetUsersGroups(PVAPI_HANDLE handle, int32_t user, PVAPI_NAMENUMBER_T** groups,
                                         int32_t* count);
PVAPI_EXPORT int32_t PVAPIGetGroupsUsers(PVAPI_HANDLE handle, int32_t group, PVAPI_NAMENUMBER_T** users,
                                         int32_t* count);
PVAPI_EXPORT int32_t PVAPIDeleteUser(PVAPI_HANDLE handle, const char* userId, int32_t number);

/* The user's server list as the instance's connection holds it (an
 * instance on "_-1" too); names are server-name records of 101 bytes. */
PVAPI_EXPORT int32_t PVAPIGetServer(PVAPI_HANDLE handle, char* name);
PVAPI_EXPORT int32_t PVAPIListServers(PVAPI_HANDLE handle, char** text, int32_t* length);
PVAPI_EXPORT int32_t PVAPIAddServer(PVAPI_HANDLE handle, const char* name, const char* entry, int32_t length);
PVAPI_EXPORT int32_t PVAPIRemoveServer(PVAPI_HANDLE handle, const char* name);
PVAPI_EXPORT int32_t PVAPIRemoveAllServers(PVAPI_HANDLE handle);
/* The BLOB manager dialog: option 2 or 3 on gives the caller's data (length,
 * *data), option 3 is save mode (the data is stored packed twice), option 5
 * load mode (the loaded data, unpacked, comes back as a handed-out block).
 * 0 after OK (name and group written back), 2 otherwise, 10000 for an
 * unknown handle; a process without windows gets 2 at once. */
PVAPI_EXPORT int32_t PVAPIBlobDlg(PVAPI_HANDLE handle, uint8_t type, char* name, char* group, const char* caption,
                                  const char* title, const char* itemWord, int32_t helpContext, uint8_t option1,
                                  uint8_t option2, uint8_t option3, uint8_t option4, uint8_t option5, int32_t unused,
                                  int32_t* length, void** data);

/* The same functions as the types a caller binding them by name uses. */
typedef int32_t (*PFN_KvlPVAPIInit)(const char*, PVAPI_HANDLE*, int32_t);
typedef int32_t (*PFN_PVAPIInit)(const char*, PVAPI_HANDLE*);
typedef int32_t (*PFN_PVAPITerm)(PVAPI_HANDLE);
typedef int32_t (*PFN_PVAPILogin)(PVAPI_HANDLE, const char*, const char*);
typedef int32_t (*PFN_PVAPILogoff)(PVAPI_HANDLE);
typedef int32_t (*PFN_PVAPIFree)(PVAPI_HANDLE, void*);
typedef int32_t (*PFN_PVAPILoadDatabaseFormats)(PVAPI_HANDLE, PVAPI_DATAFORMAT_T**, int32_t*, int32_t);
typedef int32_t (*PFN_PVAPISaveDatabaseFormats)(PVAPI_HANDLE, const char*, const PVAPI_DATAFORMAT_T*, int32_t);
typedef int32_t (*PFN_ListGroups)(PVAPI_HANDLE, const char*, int32_t*, int32_t, int32_t*, char**);
typedef int32_t (*PFN_ListModels)(PVAPI_HANDLE, const char*, const char*, int32_t*, int32_t, int32_t*, char**);
typedef PFN_ListModels PFN_ListLookups;
typedef int32_t (*PFN_DeleteGroup)(PVAPI_HANDLE, const char*);
typedef int32_t (*PFN_DeleteModel)(PVAPI_HANDLE, const char*, const char*);
typedef PFN_DeleteModel PFN_DeleteLookup;
typedef void* (*PFN_LoadModelDefn)(PVAPI_HANDLE, const char*, char*, char*, int32_t*);
typedef PFN_LoadModelDefn PFN_LoadLookupDefn;
typedef int32_t (*PFN_SaveModelDefn)(PVAPI_HANDLE, const char*, const char*, const char*, uint16_t, const void*);
typedef PFN_SaveModelDefn PFN_SaveLookupDefn;
typedef int32_t (*PFN_RunKestrovaCommand)(PVAPI_HANDLE, const void*, int32_t, void**, int32_t*);
typedef void (*PFN_RegisterMessageCallback)(PVAPI_MESSAGE_CALLBACK);
typedef int32_t (*PFN_PVAPIGetBlobNames)(PVAPI_HANDLE, int16_t, int16_t*, char**);
typedef int32_t (*PFN_PVAPIGetBlob)(PVAPI_HANDLE, int16_t, const char*, int32_t*, void**);
typedef int32_t (*PFN_PVAPISaveBlob)(PVAPI_HANDLE, int16_t, const char*, int32_t, const void*);
typedef int32_t (*PFN_PVAPIIsBlob)(PVAPI_HANDLE, int16_t, const char*, uint8_t*);
typedef int32_t (*PFN_PVAPIDeleteBlob)(PVAPI_HANDLE, int16_t, const char*);
typedef int32_t (*PFN_PVAPIDeleteBLOBType)(PVAPI_HANDLE, int16_t);
typedef int32_t (*PFN_PVAPIValidateUser)(PVAPI_HANDLE, const char*, const char*, PVAPI_PASSRECORD_T*);
typedef int32_t (*PFN_PVAPISetPassRecord)(PVAPI_HANDLE, PVAPI_PASSRECORD_T, int32_t*);
typedef int32_t (*PFN_PVAPIGetPassRecord)(PVAPI_HANDLE, int32_t, const char*, PVAPI_PASSRECORD_T**);
typedef int32_t (*PFN_PVAPIDeletePassRecord)(PVAPI_HANDLE, int32_t, const char*);
typedef int32_t (*PFN_PVAPIDeleteWiredID)(PVAPI_HANDLE, int32_t);
typedef int32_t (*PFN_PVAPIDeleteFromGroup)(PVAPI_HANDLE, int32_t, int32_t);
typedef int32_t (*PFN_PVAPIDeleteDatabase)(PVAPI_HANDLE, const char*);
typedef int32_t (*PFN_PVAPIAddToGroup)(PVAPI_HANDLE, int32_t, int32_t, int16_t);
typedef PFN_PVAPIAddToGroup PFN_PVAPIModGroupAccess;
typedef int32_t (*PFN_PVAPIGetUserid)(PVAPI_HANDLE, const char*, int32_t*);
typedef int32_t (*PFN_PVAPIGetUsersAndGroups)(PVAPI_HANDLE, PVAPI_NAMENUMBER_T**, int32_t*, PVAPI_NAMENUMBER_T**,
                                              int32_t*);
typedef int32_t (*PFN_PVAPIGetUsersGroups)(PVAPI_HANDLE, int32_t, PVAPI_NAMENUMBER_T**, int32_t*);
typedef PFN_PVAPIGetUsersGroups PFN_PVAPIGetGroupsUsers;
typedef int32_t (*PFN_PVAPIDeleteUser)(PVAPI_HANDLE, const char*, int32_t);
typedef int32_t (*PFN_PVAPIGetServer)(PVAPI_HANDLE, char*);
typedef int32_t (*PFN_PVAPIListServers)(PVAPI_HANDLE, char**, int32_t*);
typedef int32_t (*PFN_PVAPIAddServer)(PVAPI_HANDLE, const char*, const char*, int32_t);
typedef int32_t (*PFN_PVAPIRemoveServer)(PVAPI_HANDLE, const char*);
typedef int32_t (*PFN_PVAPIRemoveAllServers)(PVAPI_HANDLE);
typedef int32_t (*PFN_PVAPIBlobDlg)(PVAPI_HANDLE, uint8_t, char*, char*, const char*, const char*, const char*,
                                    int32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, int32_t, int32_t*, void**);

#ifdef __cplusplus
}
static_assert(sizeof(PVAPI_DATAFORMAT_T) == 220, "the data-format record is 220 bytes");
static_assert(sizeof(PVAPI_NAMENUMBER_T) == 35, "the name-and-number record is 35 bytes");
static_assert(sizeof(PVAPI_PASSRECORD_T) == 280 && offsetof(PVAPI_PASSRECORD_T, database) == 244,
              "the password record is 280 bytes");
#endif

#include "pvapi32views.h"

#endif
