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

#ifdef __cplusplus
}
static_assert(offsetof(PVAPI_VIEW_T, value73) == 73 && offsetof(PVAPI_VIEW_T, database) == 132 &&
                  offsetof(PVAPI_VIEW_T, values244) == 244 && offsetof(PVAPI_VIEW_T, value253) == 253 &&
                  offsetof(PVAPI_VIEW_T, object) == 278 && offsetof(PVAPI_VIEW_T, objectLength) == 278 + sizeof(void*),
              "the view record keeps the server's layout up to its address slot");
static_assert(sizeof(PVAPI_VIEWFILTER_T) == 283 && offsetof(PVAPI_VIEWFILTER_T, value254) == 254 &&
                  offsetof(PVAPI_VIEWFILTER_T, text262) == 262,
              "the view-list filter is 283 bytes");
#endif

#endif
