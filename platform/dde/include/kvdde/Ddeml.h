// The dynamic data exchange calls of the platform, over per-user local sockets:
// instances, service and topic names, conversations, execute, poke, request and
// advise links. Only the C++ standard library and POSIX stand behind it.
#pragma once

#include <cstddef>
#include <cstdint>

// The same fundamental types the suite's other platform headers declare.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int DWORD;
typedef unsigned int UINT;
typedef unsigned long ULONG;
typedef std::uintptr_t ULONG_PTR;

struct KvDdeConv;
struct KvDdeString;
struct KvDdeData;
typedef KvDdeConv* HCONV;        // a conversation
typedef KvDdeString* HSZ;        // a string handle of an instance
typedef KvDdeData* HDDEDATA;     // a data handle, or a small result code

typedef HDDEDATA (*PFNCALLBACK)(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                                HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);

// Transaction types.
constexpr UINT XCLASS_BOOL = 0x1000, XCLASS_DATA = 0x2000, XCLASS_FLAGS = 0x4000,
               XCLASS_NOTIFICATION = 0x8000;
constexpr UINT XTYP_ERROR = 0x0000 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_ADVDATA = 0x0010 | XCLASS_FLAGS;
constexpr UINT XTYP_ADVREQ = 0x0020 | XCLASS_DATA;
constexpr UINT XTYP_ADVSTART = 0x0030 | XCLASS_BOOL;
constexpr UINT XTYP_ADVSTOP = 0x0040 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_EXECUTE = 0x0050 | XCLASS_FLAGS;
constexpr UINT XTYP_CONNECT = 0x0060 | XCLASS_BOOL;
constexpr UINT XTYP_CONNECT_CONFIRM = 0x0070 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_XACT_COMPLETE = 0x0080 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_POKE = 0x0090 | XCLASS_FLAGS;
constexpr UINT XTYP_REGISTER = 0x00A0 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_REQUEST = 0x00B0 | XCLASS_DATA;
constexpr UINT XTYP_DISCONNECT = 0x00C0 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_UNREGISTER = 0x00D0 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_WILDCONNECT = 0x00E0 | XCLASS_DATA;
// The layer's own notice, in place of a window's close message: another
// program asked the program offering the service (hsz1) to end.
constexpr UINT XTYP_KVCLOSE = 0x00F0 | XCLASS_NOTIFICATION;

// Answers of the callback.
constexpr DWORD DDE_FACK = 0x8000, DDE_FBUSY = 0x4000, DDE_FNOTPROCESSED = 0x0000;
inline HDDEDATA const CBR_BLOCK = reinterpret_cast<HDDEDATA>(~std::uintptr_t(0));

// Error codes of DdeGetLastError.
constexpr UINT DMLERR_NO_ERROR = 0;
constexpr UINT DMLERR_ADVACKTIMEOUT = 0x4000;
constexpr UINT DMLERR_BUSY = 0x4001;
constexpr UINT DMLERR_DATAACKTIMEOUT = 0x4002;
constexpr UINT DMLERR_DLL_NOT_INITIALIZED = 0x4003;
constexpr UINT DMLERR_DLL_USAGE = 0x4004;
constexpr UINT DMLERR_EXECACKTIMEOUT = 0x4005;
constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;
constexpr UINT DMLERR_LOW_MEMORY = 0x4007;
constexpr UINT DMLERR_MEMORY_ERROR = 0x4008;
constexpr UINT DMLERR_NOTPROCESSED = 0x4009;
constexpr UINT DMLERR_NO_CONV_ESTABLISHED = 0x400A;
constexpr UINT DMLERR_POKEACKTIMEOUT = 0x400B;
constexpr UINT DMLERR_POSTMSG_FAILED = 0x400C;
constexpr UINT DMLERR_REENTRANCY = 0x400D;
constexpr UINT DMLERR_SERVER_DIED = 0x400E;
constexpr UINT DMLERR_SYS_ERROR = 0x400F;
constexpr UINT DMLERR_UNADVACKTIMEOUT = 0x4010;
constexpr UINT DMLERR_UNFOUND_QUEUE_ID = 0x4011;

// Flags of DdeInitialize.
constexpr DWORD APPCLASS_STANDARD = 0x00000000;
constexpr DWORD APPCMD_CLIENTONLY = 0x00000010;
constexpr DWORD APPCMD_FILTERINITS = 0x00000020;
constexpr DWORD CBF_FAIL_SELFCONNECTIONS = 0x00001000;
constexpr DWORD CBF_FAIL_CONNECTIONS = 0x00002000;
constexpr DWORD CBF_SKIP_CONNECT_CONFIRMS = 0x00040000;
constexpr DWORD CBF_SKIP_REGISTRATIONS = 0x00080000;
constexpr DWORD CBF_SKIP_UNREGISTRATIONS = 0x00100000;
constexpr DWORD CBF_SKIP_DISCONNECTS = 0x00200000;

constexpr UINT DNS_REGISTER = 0x0001, DNS_UNREGISTER = 0x0002;
constexpr UINT EC_ENABLEALL = 0, EC_ENABLEONE = 0x0080, EC_DISABLE = 0x0008, EC_QUERYWAITING = 2;
constexpr UINT HDATA_APPOWNED = 0x0001;
constexpr int CP_WINANSI = 1004;
constexpr UINT CF_TEXT = 1;
constexpr DWORD TIMEOUT_ASYNC = 0xFFFFFFFF;

// What DdeQueryConvInfo tells of a conversation.
constexpr UINT ST_CONNECTED = 0x0001, ST_CLIENT = 0x0010, ST_BLOCKED = 0x0008;
struct CONVINFO {
    DWORD cb = sizeof(CONVINFO);
    ULONG_PTR hUser = 0;
    HSZ hszSvcPartner = nullptr;
    HSZ hszTopic = nullptr;
    UINT wStatus = 0;
    UINT wLastError = 0;
};

#define KVDDE_API __attribute__((visibility("default")))

KVDDE_API UINT DdeInitialize(DWORD* idInst, PFNCALLBACK callback, DWORD flags, DWORD reserved);
KVDDE_API BOOL DdeUninitialize(DWORD idInst);
KVDDE_API UINT DdeGetLastError(DWORD idInst);

KVDDE_API HSZ DdeCreateStringHandle(DWORD idInst, const char* text, int codePage);
KVDDE_API BOOL DdeFreeStringHandle(DWORD idInst, HSZ hsz);
KVDDE_API BOOL DdeKeepStringHandle(DWORD idInst, HSZ hsz);
// The text's length; copies it, cut to size - 1 and zero-ended, when buffer is not null.
KVDDE_API DWORD DdeQueryString(DWORD idInst, HSZ hsz, char* buffer, DWORD size, int codePage);
KVDDE_API int DdeCmpStringHandles(HSZ hsz1, HSZ hsz2);

KVDDE_API HDDEDATA DdeNameService(DWORD idInst, HSZ service, HSZ reserved, UINT command);
KVDDE_API HCONV DdeConnect(DWORD idInst, HSZ service, HSZ topic, void* context);
KVDDE_API BOOL DdeDisconnect(HCONV conversation);
KVDDE_API HCONV DdeReconnect(HCONV conversation);
KVDDE_API HDDEDATA DdeClientTransaction(const BYTE* data, DWORD size, HCONV conversation, HSZ item,
                                        UINT format, UINT type, DWORD timeout, DWORD* result);
KVDDE_API BOOL DdeAbandonTransaction(DWORD idInst, HCONV conversation, DWORD transaction);
KVDDE_API BOOL DdePostAdvise(DWORD idInst, HSZ topic, HSZ item);
KVDDE_API BOOL DdeEnableCallback(DWORD idInst, HCONV conversation, UINT command);
KVDDE_API UINT DdeQueryConvInfo(HCONV conversation, DWORD transaction, CONVINFO* info);
KVDDE_API BOOL DdeSetUserHandle(HCONV conversation, DWORD transaction, ULONG_PTR user);

KVDDE_API HDDEDATA DdeCreateDataHandle(DWORD idInst, const BYTE* source, DWORD size, DWORD offset,
                                       HSZ item, UINT format, UINT command);
KVDDE_API BYTE* DdeAccessData(HDDEDATA data, DWORD* size);
KVDDE_API BOOL DdeUnaccessData(HDDEDATA data);
KVDDE_API BOOL DdeFreeDataHandle(HDDEDATA data);
KVDDE_API DWORD DdeGetData(HDDEDATA data, BYTE* destination, DWORD size, DWORD offset);

// In place of the window message loop: a descriptor that turns readable when
// the instance has traffic, and the call that handles what is waiting (for at
// most timeoutMs; -1 waits without limit). False once the instance is gone.
KVDDE_API int DdeEventDescriptor(DWORD idInst);
KVDDE_API BOOL DdeDispatch(DWORD idInst, int timeoutMs);

// In place of looking for a program's window: whether a program of this user
// offers the service now, and the close request to it (XTYP_KVCLOSE there).
KVDDE_API BOOL KvDdeServiceAlive(const char* service);
KVDDE_API BOOL KvDdeRequestClose(const char* service);
