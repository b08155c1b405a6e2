#pragma once
// What differs between the editions: pictures, texts and colours of the
// About box and the splash window, program titles and the New-button default.
#include "KvlWindowLook.h"

#include <QString>

enum : DWORD { kOemKestrova = 1000, kOemOstrane = 2000, kOemPartner = 3000, kOemTelvar = 4000, kOemDorn = 5000 };

struct KvOemBranding {
  UINT bitmap;
  UINT info;
  UINT notice;
  COLORREF colour;
  bool drawTexts;
};

KvOemBranding KvOemAboutBranding(DWORD edition, const char* name);
KvOemBranding KvOemSplashBranding(DWORD edition, const char* name);

// The running program's file name without folder and extension, in lower
// case; a program named orveld counts as orvel.
QString KvOemProgramName(const QString& executablePath);
// The query and report programs' titles; FALSE (title untouched) for others.
BOOL KvOemApplicationTitle(DWORD edition, const QString& program, char* title);
DWORD KvOemNewButtonDefault(DWORD edition);
