/*
 * Turns an edition number into the resource ids, text colour, program titles and default value
 * that differ between editions. The splash lookup falls through to the About lookup for all
 * editions but one, so a change to the About table normally shows in both windows. Numbers without
 * a case of their own get the same pictures and texts as edition 1000.
 */
#include "KvOemEditions.h"

#include <QFileInfo>
#include <cstring>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

}  // namespace

KvOemBranding KvOemAboutBranding(DWORD edition, const char* name) {
  switch (edition) {
    case kOemOstrane: return {2000, 2000, 2001, kBlack, true};
    case kOemPartner:
      // A null name skips the comparison and gets the 1000 set. The name "OSTRANE" gives picture
      // 2000 with texts 3000 and 3001.
      if (name != nullptr && QString::fromUtf8(name).compare("Ostrane", Qt::CaseInsensitive) == 0)
        return {2000, 3000, 3001, kBlack, true};
      return {1000, 1000, 1001, kWhite, true};
    case kOemTelvar: return {4000, 4000, 4001, kWhite, true};
    case kOemDorn: return {5000, 5000, 5001, kBlack, true};
    default: return {1000, 1000, 1001, kWhite, true};
  }
}

KvOemBranding KvOemSplashBranding(DWORD edition, const char* name) {
  // Only edition 5000 differs: its own splash picture carries the texts.
  if (edition == kOemDorn) return {5002, 5000, 5001, kBlack, false};
  return KvOemAboutBranding(edition, name);
}

QString KvOemProgramName(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).completeBaseName().toLower();
  return name == "orveld" ? QStringLiteral("orvel") : name;
}

// title needs room for 12 bytes, "Dorn Folian" and its terminator. program must be in lower case,
// as KvOemProgramName returns it.
BOOL KvOemApplicationTitle(DWORD edition, const QString& program, char* title) {
  const bool dorn = edition == kOemDorn;
  if (program == "orvelpro") {
    std::strcpy(title, dorn ? "Dorn Folian" : "Folian");
    return TRUE;
  }
  if (program == "orvel") {
    std::strcpy(title, dorn ? "Dorn Query" : "Query");
    return TRUE;
  }
  return FALSE;
}

DWORD KvOemNewButtonDefault(DWORD edition) { return edition == kOemDorn ? 426 : 1100; }
