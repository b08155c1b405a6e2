/* PVAPI32.so's records and exports over views, view groups, user records,
 * databases, member and date lists and user settings (included by
 * pvapi32.h). Records are packed; an address slot is pointer-sized, so the
 * members after it lie later in memory than in the server's layout. */
#ifndef PVAPI32VIEWS_H
#define PVAPI32VIEWS_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)
/* A view: the server's 286 bytes, sent with its address slot as 0. Members
 * are named by their place in that layout. */
typedef struct PVAPI_VIEW_T {
    char userId[31];
    char group[21];
    char name[21];
    double value73;
    char text81[51];
    char database[36];
    char text168[76];
    uint8_t values244[5];
    int32_t value249;
    int32_t value253;
    char text257[21];
    void* object; /* the view's binary object, attached to the record's block */
    int32_t objectLength;
} PVAPI_VIEW_T;

/* The filter of PVAPIGetViewList: 283 bytes, passed by value. */
typedef struct PVAPI_VIEWFILTER_T {
    char userId[31];
    char group[21];
    char name[21];
    double value73;
    char text81[51];
    char database[36];
    char text168[76];
    int16_t values244[5];
    int32_t value254;
    int32_t value258;
    char text262[21];
} PVAPI_VIEWFILTER_T;

/* A view group: the server's 92 bytes with the address slot of its object
 * pointer-sized; never sent as bytes. */
typedef struct PVAPI_GROUP_T {
    char name[21];
    char owner[31];
    double value52;
    void* object; /* the group's binary object, attached to the record's block */
    int32_t objectLength;
    uint8_t value68;
    char text69[21];
    uint8_t value90;
    uint8_t value91;
} PVAPI_GROUP_T;

/* A user: the server's 107 bytes with the address slot of the user's
 * object pointer-sized; sent as its members. */
typedef struct PVAPI_USER_T {
    char userId[31];
    int32_t number;
    char text35[61];
    int16_t value96;
    uint8_t value98;
    void* object; /* the user's binary object, attached to the record's block */
    int32_t objectLength;
} PVAPI_USER_T;

/* A database's information: 441 bytes. */
typedef struct PVAPI_DBINFO_T {
    char database[36];
    int16_t value36;
    char text38[201];
    char text239[101];
    char text340[101];
} PVAPI_DBINFO_T;

/* A member list: the server's 347 bytes with the address slot of its
 * member names (one a line, each ended by CR LF) pointer-sized. */
typedef struct PVAPI_MEMBERLIST_T {
    char text0[101];
    char text101[101];
    char text202[101];
    int32_t value303;
    uint8_t flag307;
    char text308[31];
    char* names; /* attached to the block of the list's entry */
    int32_t namesLength;
} PVAPI_MEMBERLIST_T;

/* A date list: 367 bytes, as a member list up to 339, then fourteen
 * 16-bit numbers. */
typedef struct PVAPI_DATELIST_T {
    char text0[101];
    char text101[101];
    char text202[101];
    int32_t value303;
    uint8_t flag307;
    char text308[31];
    int16_t values339[14];
} PVAPI_DATELIST_T;

/* The entries PVAPIFillLists hands out lie one after the other, each a
 * 32-bit kind followed by the record of that kind. */
enum { PVAPI_LIST_MEMBERS = 1, PVAPI_LIST_DATES = 2, PVAPI_LIST_NAME_SIZE = 101 };

/* A user setting: the server's 712 bytes with the address slot of its
 * picture (a Windows bitmap file image) pointer-sized. */
typedef struct PVAPI_USERSETTING_T {
    int32_t index;
    char name[50];
    char category[50];
    char description[600];
    void* picture; /* attached to the records' block */
    int32_t pictureLength;
} PVAPI_USERSETTING_T;

/* One binary item of PVAPIListViewGroups: its length and its bytes. */
typedef struct PVAPI_ITEM_T {
    int32_t length;
    void* data;
} PVAPI_ITEM_T;
#pragma pack(pop)

enum { PVAPI_VIEW_WIRE_SIZE = 286, PVAPI_VIEW_NAME_SIZE = 21, PVAPI_GROUP_NAME_SIZE = 21 };

PVAPI_EXPORT int32_t PVAPIGetViewProperties(PVAPI_HANDLE handle, const char* userId, const char* group,
                                            const char* view, PVAPI_VIEW_T** record);
PVAPI_EXPORT int32_t PVAPIGetViewList(PVAPI_HANDLE handle, PVAPI_VIEWFILTER_T filter, PVAPI_VIEW_T** records,
                                      int32_t* count);
PVAPI_EXPORT int32_t PVAPIViewUnique(PVAPI_HANDLE handle, const char* userId, const char* group, const char* view,
                                     uint8_t* flag);
PVAPI_EXPORT int32_t PVAPIDeleteView(PVAPI_HANDLE handle, const char* userId, const char* group, const char* view);
PVAPI_EXPORT int32_t PVAPIExportView(PVAPI_HANDLE handle, const char* userId, const char* group, const char* view,
                                     void** data, int32_t* length);
PVAPI_EXPORT int32_t PVAPIExportGroup(PVAPI_HANDLE handle, const char* userId, const char* group, void** data,
                                      int32_t* length);
PVAPI_EXPORT int32_t PVAPISaveView(PVAPI_HANDLE handle, PVAPI_VIEW_T view, uint8_t flag);
PVAPI_EXPORT int32_t PVAPICopyView(PVAPI_HANDLE handle, PVAPI_VIEW_T source, PVAPI_VIEW_T target);
PVAPI_EXPORT int32_t PVAPIRenameView(PVAPI_HANDLE handle, PVAPI_VIEW_T oldView, PVAPI_VIEW_T newView);
PVAPI_EXPORT int32_t PVAPIListViewGroups(PVAPI_HANDLE handle, uint8_t value1, uint8_t value2, uint8_t value3,
                                         uint8_t value4, uint8_t value5, const char* userId, const char* group,
                                         const char* secondUserId, const char* database, const char* text,
                                         int32_t value, PVAPI_ITEM_T** records, int32_t* count);
PVAPI_EXPORT int32_t PVAPIListViews(PVAPI_HANDLE handle, uint8_t value1, uint8_t value2, uint8_t value3,
                                    int16_t value4, const char* userId, const char* group, const char* secondUserId,
                                    const char* database, const char* text, int32_t value, void** data,
                                    int32_t* length);

PVAPI_EXPORT int32_t PVAPICreateNewGroup(PVAPI_HANDLE handle, PVAPI_GROUP_T group);
PVAPI_EXPORT int32_t PVAPISetGroupProps(PVAPI_HANDLE handle, PVAPI_GROUP_T group);
PVAPI_EXPORT int32_t PVAPIGetGroupProps(PVAPI_HANDLE handle, const char* userId, const char* group,
                                        PVAPI_GROUP_T** record);
PVAPI_EXPORT int32_t PVAPIGetVMGroupList(PVAPI_HANDLE handle, const char* userId, const char* secondUserId,
                                         uint8_t value8, int32_t value32, PVAPI_GROUP_T** records, int32_t* count);
PVAPI_EXPORT int32_t PVAPIGetCorpRepGroups(PVAPI_HANDLE handle, const char* userId, PVAPI_GROUP_T** records,
                                           int32_t* count);
PVAPI_EXPORT int32_t PVAPIGetGroupIsShared(PVAPI_HANDLE handle, const char* userId, const char* group, uint8_t* flag);
PVAPI_EXPORT int32_t PVAPIVerifyUniqueGroup(PVAPI_HANDLE handle, const char* group, const char* userId,
                                            uint8_t* flag);
PVAPI_EXPORT int32_t PVAPIDeleteGroup(PVAPI_HANDLE handle, const char* userId, const char* group);
PVAPI_EXPORT int32_t PVAPIRenameGroup(PVAPI_HANDLE handle, PVAPI_GROUP_T oldGroup, PVAPI_GROUP_T newGroup);
/* Names in slots of 31 (owners) and 21 bytes (groups). */
PVAPI_EXPORT int32_t PVAPIGetGroupOwners(PVAPI_HANDLE handle, const char* userId, char** names, int32_t* count);
PVAPI_EXPORT int32_t PVAPIGetGroups(PVAPI_HANDLE handle, const char* userId, char** names, int32_t* count);
/* name: a database-name record of 36 bytes. */
PVAPI_EXPORT int32_t PVAPIGetFirstDBInGroup(PVAPI_HANDLE handle, const char* userId, const char* group, char* name);
PVAPI_EXPORT int32_t PVAPIImportGroupStream(PVAPI_HANDLE handle, int32_t length, const void* data);

/* Users: added, changed, their permission record updated (kind 3 with
 * the flag set, else 2), read by number, and their databases with the
 * password records of each (passwords in clear, as the server sends them). */
PVAPI_EXPORT int32_t PVAPIAddUser(PVAPI_HANDLE handle, PVAPI_USER_T user, const char* password, int32_t* number);
PVAPI_EXPORT int32_t PVAPIModUser(PVAPI_HANDLE handle, PVAPI_USER_T user, const char* password, int32_t* number);
PVAPI_EXPORT int32_t PVAPIUpdatePermRecord(PVAPI_HANDLE handle, PVAPI_USER_T user, uint8_t flag);
PVAPI_EXPORT int32_t PVAPIGetUserData(PVAPI_HANDLE handle, int32_t number, PVAPI_USER_T** record);
PVAPI_EXPORT int32_t PVAPIGetAllUserDatabases(PVAPI_HANDLE handle, int32_t number, PVAPI_PASSRECORD_T** records,
                                              int32_t* recordCount, PVAPI_NAMENUMBER_T** names, int32_t* nameCount);

/* Databases (names in 36-byte slots) and connections. Synchronize gives
 * 0, or -1 on any failure of its request (10000 for an unknown handle). */
PVAPI_EXPORT int32_t PVAPIGetAllDatabases(PVAPI_HANDLE handle, char** names, int32_t* count);
PVAPI_EXPORT int32_t PVAPIRenameDatabase(PVAPI_HANDLE handle, const char* first, const char* second);
PVAPI_EXPORT int32_t PVAPILoadDatabaseInfo(PVAPI_HANDLE handle, PVAPI_DBINFO_T** records, int32_t* count);
PVAPI_EXPORT int32_t PVAPIStoreDatabaseInfo(PVAPI_HANDLE handle, PVAPI_DBINFO_T record);
/* text: lines ended by CR LF within length bytes, each sent as a field. */
PVAPI_EXPORT int32_t PVAPIStoreNewConnections(PVAPI_HANDLE handle, const char* text, int32_t length, int32_t value);
PVAPI_EXPORT int32_t PVAPIDeleteSystem(PVAPI_HANDLE handle, const char* database);
PVAPI_EXPORT int32_t Synchronize(PVAPI_HANDLE handle);

/* Member and date lists; text: lines ended by CR LF within length bytes. */
PVAPI_EXPORT int32_t PVAPIFillLists(PVAPI_HANDLE handle, const char* userId, const char* secondUserId,
                                    const char* text, int32_t length, void** entries, int32_t* count);
PVAPI_EXPORT int32_t PVAPISaveMemberList(PVAPI_HANDLE handle, PVAPI_MEMBERLIST_T list, const char* name,
                                         uint8_t value1, uint8_t value2);
PVAPI_EXPORT int32_t PVAPISaveDateList(PVAPI_HANDLE handle, PVAPI_DATELIST_T list, const char* name, uint8_t value1,
                                       uint8_t value2);
PVAPI_EXPORT int32_t PVAPIDeleteList(PVAPI_HANDLE handle, const char* name, const char* secondName,
                                     const char* userId);

/* The settings the library describes, from its own resources (no request;
 * an instance on "_-1" too). */
PVAPI_EXPORT int32_t PVAPIGetUsersettings(PVAPI_HANDLE handle, PVAPI_USERSETTING_T** records, int32_t* count);

typedef int32_t (*PFN_PVAPIGetViewProperties)(PVAPI_HANDLE, const char*, const char*, const char*, PVAPI_VIEW_T**);
typedef int32_t (*PFN_PVAPIGetViewList)(PVAPI_HANDLE, PVAPI_VIEWFILTER_T, PVAPI_VIEW_T**, int32_t*);
typedef int32_t (*PFN_PVAPIViewUnique)(PVAPI_HANDLE, const char*, const char*, const char*, uint8_t*);
typedef int32_t (*PFN_PVAPIDeleteView)(PVAPI_HANDLE, const char*, const char*, const char*);
typedef int32_t (*PFN_PVAPIExportView)(PVAPI_HANDLE, const char*, const char*, const char*, void**, int32_t*);
typedef int32_t (*PFN_PVAPIExportGroup)(PVAPI_HANDLE, const char*, const char*, void**, int32_t*);
typedef int32_t (*PFN_PVAPISaveView)(PVAPI_HANDLE, PVAPI_VIEW_T, uint8_t);
typedef int32_t (*PFN_PVAPICopyView)(PVAPI_HANDLE, PVAPI_VIEW_T, PVAPI_VIEW_T);
typedef PFN_PVAPICopyView PFN_PVAPIRenameView;
typedef int32_t (*PFN_PVAPIListViewGroups)(PVAPI_HANDLE, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, const char*,
                                           const char*, const char*, const char*, const char*, int32_t,
                                           PVAPI_ITEM_T**, int32_t*);
typedef int32_t (*PFN_PVAPIListViews)(PVAPI_HANDLE, uint8_t, uint8_t, uint8_t, int16_t, const char*, const char*,
                                      const char*, const char*, const char*, int32_t, void**, int32_t*);

typedef int32_t (*PFN_PVAPICreateNewGroup)(PVAPI_HANDLE, PVAPI_GROUP_T);
typedef PFN_PVAPICreateNewGroup PFN_PVAPISetGroupProps;
typedef int32_t (*PFN_PVAPIGetGroupProps)(PVAPI_HANDLE, const char*, const char*, PVAPI_GROUP_T**);
typedef int32_t (*PFN_PVAPIGetVMGroupList)(PVAPI_HANDLE, const char*, const char*, uint8_t, int32_t, PVAPI_GROUP_T**,
                                           int32_t*);
typedef int32_t (*PFN_PVAPIGetCorpRepGroups)(PVAPI_HANDLE, const char*, PVAPI_GROUP_T**, int32_t*);
typedef int32_t (*PFN_PVAPIGetGroupIsShared)(PVAPI_HANDLE, const char*, const char*, uint8_t*);
typedef PFN_PVAPIGetGroupIsShared PFN_PVAPIVerifyUniqueGroup;
typedef int32_t (*PFN_PVAPIDeleteGroup)(PVAPI_HANDLE, const char*, const char*);
typedef int32_t (*PFN_PVAPIRenameGroup)(PVAPI_HANDLE, PVAPI_GROUP_T, PVAPI_GROUP_T);
typedef int32_t (*PFN_PVAPIGetGroupOwners)(PVAPI_HANDLE, const char*, char**, int32_t*);
typedef PFN_PVAPIGetGroupOwners PFN_PVAPIGetGroups;
typedef int32_t (*PFN_PVAPIGetFirstDBInGroup)(PVAPI_HANDLE, const char*, const char*, char*);
typedef int32_t (*PFN_PVAPIImportGroupStream)(PVAPI_HANDLE, int32_t, const void*);

typedef int32_t (*PFN_PVAPIAddUser)(PVAPI_HANDLE, PVAPI_USER_T, const char*, int32_t*);
typedef PFN_PVAPIAddUser PFN_PVAPIModUser;
typedef int32_t (*PFN_PVAPIUpdatePermRecord)(PVAPI_HANDLE, PVAPI_USER_T, uint8_t);
typedef int32_t (*PFN_PVAPIGetUserData)(PVAPI_HANDLE, int32_t, PVAPI_USER_T**);
typedef int32_t (*PFN_PVAPIGetAllUserDatabases)(PVAPI_HANDLE, int32_t, PVAPI_PASSRECORD_T**, int32_t*,
                                                PVAPI_NAMENUMBER_T**, int32_t*);

typedef int32_t (*PFN_PVAPIGetAllDatabases)(PVAPI_HANDLE, char**, int32_t*);
typedef int32_t (*PFN_PVAPIRenameDatabase)(PVAPI_HANDLE, const char*, const char*);
typedef int32_t (*PFN_PVAPILoadDatabaseInfo)(PVAPI_HANDLE, PVAPI_DBINFO_T**, int32_t*);
typedef int32_t (*PFN_PVAPIStoreDatabaseInfo)(PVAPI_HANDLE, PVAPI_DBINFO_T);
typedef int32_t (*PFN_PVAPIStoreNewConnections)(PVAPI_HANDLE, const char*, int32_t, int32_t);
typedef int32_t (*PFN_PVAPIDeleteSystem)(PVAPI_HANDLE, const char*);
typedef int32_t (*PFN_Synchronize)(PVAPI_HANDLE);

typedef int32_t (*PFN_PVAPIFillLists)(PVAPI_HANDLE, const char*, const char*, const char*, int32_t, void**,
                                      int32_t*);
typedef int32_t (*PFN_PVAPISaveMemberList)(PVAPI_HANDLE, PVAPI_MEMBERLIST_T, const char*, uint8_t, uint8_t);
typedef int32_t (*PFN_PVAPISaveDateList)(PVAPI_HANDLE, PVAPI_DATELIST_T, const char*, uint8_t, uint8_t);
typedef int32_t (*PFN_PVAPIDeleteList)(PVAPI_HANDLE, const char*, const char*, const char*);

typedef int32_t (*PFN_PVAPIGetUsersettings)(PVAPI_HANDLE, PVAPI_USERSETTING_T**, int32_t*);

#ifdef __cplusplus
}
static_assert(offsetof(PVAPI_USERSETTING_T, description) == 104 && offsetof(PVAPI_USERSETTING_T, picture) == 704 &&
                  sizeof(PVAPI_USERSETTING_T) == 708 + sizeof(void*),
              "the user-setting record keeps the server's layout up to its address slot");
static_assert(offsetof(PVAPI_MEMBERLIST_T, value303) == 303 && offsetof(PVAPI_MEMBERLIST_T, names) == 339 &&
                  sizeof(PVAPI_MEMBERLIST_T) == 343 + sizeof(void*),
              "the member-list record keeps the server's layout up to its address slot");
static_assert(sizeof(PVAPI_DATELIST_T) == 367 && offsetof(PVAPI_DATELIST_T, values339) == 339,
              "the date-list record is 367 bytes");
static_assert(sizeof(PVAPI_DBINFO_T) == 441 && offsetof(PVAPI_DBINFO_T, text340) == 340,
              "the database-information record is 441 bytes");
static_assert(offsetof(PVAPI_USER_T, value98) == 98 && offsetof(PVAPI_USER_T, object) == 99 &&
                  sizeof(PVAPI_USER_T) == 103 + sizeof(void*),
              "the user record keeps the server's layout up to its address slot");
static_assert(offsetof(PVAPI_GROUP_T, object) == 60 && offsetof(PVAPI_GROUP_T, value68) == 64 + sizeof(void*) &&
                  sizeof(PVAPI_GROUP_T) == 88 + sizeof(void*),
              "the group record keeps the server's layout up to its address slot");
static_assert(offsetof(PVAPI_VIEW_T, value73) == 73 && offsetof(PVAPI_VIEW_T, database) == 132 &&
                  offsetof(PVAPI_VIEW_T, values244) == 244 && offsetof(PVAPI_VIEW_T, value253) == 253 &&
                  offsetof(PVAPI_VIEW_T, object) == 278 && offsetof(PVAPI_VIEW_T, objectLength) == 278 + sizeof(void*),
              "the view record keeps the server's layout up to its address slot");
static_assert(sizeof(PVAPI_VIEWFILTER_T) == 283 && offsetof(PVAPI_VIEWFILTER_T, value254) == 254 &&
                  offsetof(PVAPI_VIEWFILTER_T, text262) == 262,
              "the view-list filter is 283 bytes");
#endif

#endif
