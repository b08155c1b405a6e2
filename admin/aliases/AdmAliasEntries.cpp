/*
 * Fills slots in the console's table of entry points with the alias functions, so that callers
 * reach them through function pointers.
 */
#include "AdmAliasEntries.h"

#include "CAdmAliasFrame.h"
#include "CAdmAliasImportSheet.h"
#include "PelWizAliasSheet.h"
#include "CAdmAliasListCtrl.h"

#include <KvlListItemArray.h>
#include <PelEntryPoints.h>
#include <PelListUtils.h>

namespace {

// The editor of the objects to show, the objects to select chosen in it.
int OpenAliasEditor(PelMainFrame* main, KvlDatasourceListItem*, const KvlListItemArray& show,
                    const KvlListItemArray& select) {
  CAdmAliasFrame* frame = nullptr;
  const int answer = CAdmAliasFrame::OpenEditor(show, main, frame, true);
  if (frame == nullptr || frame->ResultData() == nullptr || select.GetSize() == 0) return answer;
  CStringArray names;
  // The items are matched by the result set's keys, not by pointer.
  for (int i = 0; i < select.GetSize(); ++i) names.Add(frame->ResultData()->GetItemKey(select[i]));
  // An editor that was already open may still have rows selected, so the old selection is cleared
  // before the wanted names are added.
  PelListDeselectAll(*frame->View()->List());
  PelListSelectNames(*frame->View()->List(), names);
  return answer;
}

}  // namespace

void AdmAliasInstallEntries() {
  PelEntries().aliasEditor = &OpenAliasEditor;
  PelEntries().importAliases = &CAdmAliasImportSheet::DoImport;
  PelEntries().wizards[2] = &PelWizAliasSheet::DoWizard;  // the chooser's alias wizard
}
