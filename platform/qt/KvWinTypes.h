#pragma once
// Windows types and constants that several components share: points,
// rectangles, colours, fonts, message parameters, show commands, dialog button ids,
// list-control and popup-menu styles. Plain data, no Qt.
#include <cstdint>

// The same scalar types as the class library and unixODBC declare them.
// unixODBC's sqltypes.h makes BOOL a macro for int.
#ifndef BOOL
typedef int BOOL;
#endif
typedef unsigned int UINT;
typedef unsigned int DWORD;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

struct POINT {
  std::int32_t x;
  std::int32_t y;
};
struct SIZE {
  std::int32_t cx;
  std::int32_t cy;
};
struct RECT {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

typedef std::uint32_t COLORREF;
#define RGB(r, g, b)                                                                          \
  ((COLORREF)(((std::uint8_t)(r)) | (((std::uint32_t)(std::uint8_t)(g)) << 8) |                \
              (((std::uint32_t)(std::uint8_t)(b)) << 16)))
#define GetRValue(c) ((std::uint8_t)((c) & 0xFF))
#define GetGValue(c) ((std::uint8_t)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((std::uint8_t)(((c) >> 16) & 0xFF))

// A font description, laid out as its 60-byte archive form: five 32-bit
// values, eight flag bytes and a face name of at most 31 characters.
enum : int { LF_FACESIZE = 32 };
struct LOGFONT {
  std::int32_t lfHeight;
  std::int32_t lfWidth;
  std::int32_t lfEscapement;
  std::int32_t lfOrientation;
  std::int32_t lfWeight;
  std::uint8_t lfItalic;
  std::uint8_t lfUnderline;
  std::uint8_t lfStrikeOut;
  std::uint8_t lfCharSet;
  std::uint8_t lfOutPrecision;
  std::uint8_t lfClipPrecision;
  std::uint8_t lfQuality;
  std::uint8_t lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONT) == 60, "LOGFONT is stored as 60 bytes");

// Message parameters as the window-message layer carries them.
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef std::intptr_t INT_PTR;

// Show commands.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3,
             SW_SHOW = 5 };

// Dialog button ids (the same numbers as the message-box answers).
#define IDOK 1
#define IDCANCEL 2
#define IDHELP 9
enum : int { ID_APPLY_NOW = 0x3021 };

// List-control arrangements.
enum : std::uint32_t { LVS_ICON = 0x0000, LVS_REPORT = 0x0001, LVS_SMALLICON = 0x0002, LVS_LIST = 0x0003,
                       LVS_TYPEMASK = 0x0003 };

// Popup-menu alignment.
enum : std::uint32_t { TPM_LEFTALIGN = 0x0000, TPM_CENTERALIGN = 0x0004, TPM_RIGHTALIGN = 0x0008 };
