// Scaling fonts between devices, average characters in a width, inches and
// millimetres, and small texts of the dialogs: a first replacement, the ODBC
// function escape, and a path split into folder and file.
#pragma once

#include "KvsqlExport.h"

#include <KvWinTypes.h>

#include <mfc/CString.h>

class QPaintDevice;

// Height by the vertical, width by the horizontal resolution of `to` over
// that of `from`, each rounded.
KVSQL_EXPORT void ScaleLogFont(LOGFONT* font, const QPaintDevice& from, const QPaintDevice& to);
// x and y: the resolution of b over that of a, whole numbers.
KVSQL_EXPORT void GetScaling(const QPaintDevice& a, const QPaintDevice& b, int& x, int& y);
// How many average characters of the font fit in width on the device.
KVSQL_EXPORT int LogicalToChars(int width, const QPaintDevice* device, const LOGFONT& font);
KVSQL_EXPORT double InchesToMillimeters(double inches);
KVSQL_EXPORT double MillimetersToInches(double millimeters);

// Replaces the first `find` in s by `with`; 1 when replaced, else 0.
KVSQL_EXPORT int ReplaceString(CString& s, const char* find, const char* with);
// "{ fn " + text + " }".
KVSQL_EXPORT void AddEscapes(CString& text);
// Splits at the last "/": path keeps it, file the rest; without one the
// path is empty.
KVSQL_EXPORT void GetPathAndFilename(const char* full, CString& path, CString& file);
