#include "AdmSecEntries.h"

#include "CAdmFastSecSheets.h"
#include "CAdmSecEditFrame.h"
#include "CAdmSecurityImportSheet.h"

#include <KvlListItemArray.h>
#include <PelEntryPoints.h>

namespace {

int OpenSecurityEditor(PelMainFrame* main, KvlDatasourceListItem*, const KvlListItemArray& items) {
  CAdmSecEditFrame* frame = nullptr;
  return CAdmSecEditFrame::OpenEditor(items, main, frame, false, true);
}

}  // namespace

void AdmSecInstallEntries() {
  PelEntries().securityEditor = &OpenSecurityEditor;
  // The quick object sheets.
  PelEntries().quickSheet = &AdmSecRunQuickSheet;
  PelEntries().favoriteSheet = &AdmSecRunFavoriteSheet;
  PelEntries().importSecurity = &CAdmSecurityImportSheet::DoImport;
}
