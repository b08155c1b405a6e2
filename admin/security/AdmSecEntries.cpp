/*
 * Fills slots of the PelEntries table with the security editors, sheets, import and wizard, so
 * that callers can start them through function pointers. Two local adapters fit the editors'
 * OpenEditor calls to the slot signature and ignore the data source item. The wizard slot has its
 * own install function, so both must run for all slots to be filled.
 */
#include "AdmSecEntries.h"

#include "CAdmFastSecSheets.h"
#include "CAdmSecEditFrame.h"
#include "CAdmSecurityImportSheet.h"
#include "CAdmSecRowEditFrame.h"
#include "PelWizSecuritySheet.h"

#include <KvlListItemArray.h>
#include <PelEntryPoints.h>

namespace {

int OpenSecurityEditor(PelMainFrame* main, KvlDatasourceListItem*, const KvlListItemArray& items) {
  // OpenEditor needs a frame variable to work with; only its result is passed on to the caller.
  CAdmSecEditFrame* frame = nullptr;
  return CAdmSecEditFrame::OpenEditor(items, main, frame, false, true);
}

int OpenRowSecurityEditor(PelMainFrame* main, KvlDatasourceListItem*, const KvlListItemArray& items) {
  CAdmSecRowEditFrame* frame = nullptr;
  return CAdmSecRowEditFrame::OpenEditor(items, main, frame, false, true);
}

}  // namespace

void AdmSecInstallEntries() {
  PelEntries().securityEditor = &OpenSecurityEditor;
  PelEntries().rowSecurityEditor = &OpenRowSecurityEditor;
  // The quick object sheets.
  PelEntries().quickSheet = &AdmSecRunQuickSheet;
  PelEntries().favoriteSheet = &AdmSecRunFavoriteSheet;
  PelEntries().importSecurity = &CAdmSecurityImportSheet::DoImport;
}

void AdmSecInstallWizard() { PelEntries().wizards[0] = &PelWizSecuritySheet::DoWizard; }
