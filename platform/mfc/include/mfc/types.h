// Basic Windows-style scalar types used throughout the suite.
// The typedefs match unixODBC's <sqltypes.h> exactly, so both headers can be
// included in either order.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef BOOL
typedef int BOOL;
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef char CHAR;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int DWORD;
typedef unsigned int UINT;
typedef std::int32_t LONG;   // 32 bits, as on the original platform
typedef unsigned long ULONG; // as unixODBC declares it
typedef short SHORT;
typedef unsigned short USHORT;
typedef unsigned short WCHAR; // one UTF-16 code unit
typedef char TCHAR;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef UINT* PUINT;

// Opaque iterator of the list and map collections.
struct KvPositionTag;
typedef KvPositionTag* POSITION;

#ifndef LOBYTE
#define LOBYTE(w) ((BYTE)((w) & 0xff))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xff))
#define LOWORD(l) ((WORD)((DWORD)(l) & 0xffff))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xffff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
#endif

#ifndef _T
#define _T(x) x
#define _TEXT(x) x
#endif
