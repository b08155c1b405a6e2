/*
 * Connects the report menu's commands to files and to the programs that can show them. A command
 * id is looked up in one fixed table; the update path then tests the registered program and the
 * file to decide whether the item is enabled, and the command path finds the file again and hands
 * it to the shell server. Program tests are remembered for the life of the process, whereas the
 * folder and file are looked up on each call.
 */
#include "PelReports.h"

#include "PelMainFrame.h"
#include "PelProfile.h"

#include <DulShellServer.h>
#include <KvProfile.h>
#include <KvTranslation.h>
#include <KvlWinApp.h>

#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// The flag, not the file's extension, picks the program test in OnUpdateReportCommand. The ids are
// not in order, so the lookup walks the table; an id must appear once, since the first match wins.
const PelReportCommand kReports[] = {
    {15809, "KVSECLIB.DBQ", false}, {15808, "KVSECTBL.DBQ", false}, {15807, "KVSECMST.DBQ", false},
    {15806, "KVSECSYS.DBQ", false}, {15805, "KVAPLRES.DBQ", false}, {15810, "KVALSLIB.DBQ", false},
    {15811, "KVALSTBL.DBQ", false}, {15812, "KVALSCOL.DBQ", false}, {15813, "KVALSMST.DBQ", false},
    {15814, "KVALSSYS.DBQ", false}, {15804, "KVSECLIB.RPT", true},  {15803, "KVSECTBL.RPT", true},
    {15802, "KVSECMST.RPT", true},  {15801, "KVSECSYS.RPT", true},  {15800, "KVAPLRES.RPT", true},
    {15816, "KVALSLIB.RPT", true},  {15815, "KVALSTBL.RPT", true},  {15817, "KVALSCOL.RPT", true},
    {15880, "KVALSMST.RPT", true},  {15818, "KVALSSYS.RPT", true},  {15884, "LIBSIZE.DBQ", false},
    {15885, "OBJSIZE.DBQ", false},  {15886, "SAVEPROC.DBQ", false}, {15887, "OBJNOUSE.DBQ", false},
    {15888, "OBJUSE.DBQ", false},   {15889, "USERAUTH.DBQ", false}, {15890, "OLDUSER.DBQ", false},
    {15891, "USERSIGN.DBQ", false}, {15892, "USERDISK.DBQ", false}, {30000, "AUDTQRY1.DBQ", false},
    {30001, "AUDTQRY2.DBQ", false}, {30002, "AUDTQRY3.DBQ", false}, {30003, "AUDTQRY4.DBQ", false},
    {30004, "AUDTQRY5.DBQ", false}, {30005, "AUDTQRY6.DBQ", false}, {30006, "AUDTQRY7.DBQ", false},
    {30007, "AUDTQRY8.DBQ", false}, {30008, "AUDTQRY9.DBQ", false}, {30009, "AUDTRPT1.RPT", false},
    {30010, "AUDTRPT2.RPT", false}, {30011, "AUDTRPT3.RPT", false}, {30012, "AUDTRPT4.RPT", false},
    {30013, "AUDTRPT5.RPT", false}, {30014, "AUDTRPT6.RPT", false}, {30015, "AUDTRPT7.RPT", false},
    {30016, "AUDTRPT8.RPT", false}, {30017, "AUDTRPT9.RPT", false},
};

// The per-user registry of classes, where the query program registers.
QString ClassValue(const char* key) { return KvRegistry::GetString(QString("Software/Classes/") + key, "Default"); }

constexpr int kMaxPath = 260;

}  // namespace

const PelReportCommand* PelFindReportCommand(UINT id) {
  for (const PelReportCommand& entry : kReports)
    if (entry.id == id) return &entry;
  return nullptr;
}

long PelClassVersion(const char* curVer) {
  // Only the text after the last point counts, and it must begin with a digit: "Talverin.Query"
  // has a point but gives 0.
  const char* point = curVer == nullptr ? nullptr : std::strrchr(curVer, '.');
  if (point == nullptr || !std::isdigit(static_cast<unsigned char>(point[1]))) return 0;
  // Long runs of digits stop at a bound rather than overflow.
  long version = 0;
  for (const char* digit = point + 1; std::isdigit(static_cast<unsigned char>(*digit)); ++digit)
    version = std::min(version * 10 + (*digit - '0'), 100000L);
  return version;
}

BOOL PelQueryProgramPresent() {
  // The registry is read on the first call only, so a program registered later is noticed after a
  // restart. "Talverin.Query.1" gives 1 and is too old; version 2 is the lowest accepted.
  static const BOOL present = PelClassVersion(ClassValue("Talverin.Query/CurVer").toUtf8().constData()) >= 2;
  return present;
}

BOOL PelReportProgramPresent() {
  // Needs the query program as well as an open command of at least two bytes, and is remembered in
  // the same way.
  static const BOOL present =
      PelQueryProgramPresent() && ClassValue("orvelpro/shell/open/command").toUtf8().size() >= 2;
  return present;
}

// Uses the folder named in the preferences, or "../Reports" from the program's path when none is
// set. The path is written only on success, so a caller's value survives a FALSE.
BOOL PelMainFrame::FindReportFile(const char* fileName, CString& path) {
  CString folder = KvlWinApp::App()->GetProfileString(kPelPreferences, "AdminQueryDir", "");
  if (folder.IsEmpty()) folder = KvTranslation::GetExePath() + "../Reports";
  const CString candidate = folder + "/" + fileName;
  const QFileInfo found(QString::fromUtf8(static_cast<const char*>(candidate)));
  const QByteArray full = found.absoluteFilePath().toUtf8();
  // The limit counts UTF-8 bytes rather than characters, so a path with accented letters reaches
  // it sooner.
  if (!found.isFile() || full.size() < 1 || full.size() > kMaxPath) return FALSE;
  path = full.constData();
  return TRUE;
}

BOOL PelMainFrame::OnUpdateQueryFile(const char* fileName) {
  CString path;
  return PelQueryProgramPresent() && FindReportFile(fileName, path);
}

BOOL PelMainFrame::OnUpdateReportFile(const char* fileName) {
  CString path;
  return PelReportProgramPresent() && FindReportFile(fileName, path);
}

void PelMainFrame::OpenReportFile(const char* fileName) {
  CString path;
  // The file is looked up again here because it may have gone since the menu item was enabled;
  // then nothing opens.
  if (FindReportFile(fileName, path)) DulShellServer::OpenDocument(path, 5, this);
}

// TRUE means that the id belongs to the reports table, not that a file was opened; FALSE leaves
// the command to the caller.
BOOL PelMainFrame::OnReportCommand(UINT id) {
  const PelReportCommand* entry = PelFindReportCommand(id);
  if (entry == nullptr) return FALSE;
  OpenReportFile(entry->file);
  return TRUE;
}

// Three answers: -1 for an id that is not a report command, 0 to disable the item and 1 to enable
// it.
int PelMainFrame::OnUpdateReportCommand(UINT id) {
  const PelReportCommand* entry = PelFindReportCommand(id);
  if (entry == nullptr) return -1;
  return entry->reportProgram ? OnUpdateReportFile(entry->file) : OnUpdateQueryFile(entry->file);
}
