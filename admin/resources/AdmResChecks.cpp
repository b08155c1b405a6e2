/*
 * Checks entered names against catalog lists and builds the message lines that report the outcome.
 * Both existence checks accept the values that need no lookup, then generate a list name, have
 * AskList fetch that list and let a matcher compare its records, ignoring case and trailing
 * blanks. The library check first tries a list already in memory, which can spare the fetch. A
 * list that cannot be had counts as "not there".
 */
#include "AdmResChecks.h"

#include <KvResourceModule.h>
#include <KvlDatasource.h>
#include <KvlJobDManager.h>
#include <KvlOwnerManager.h>
#include <KvlProfileList.h>
#include <KvlResultData.h>

namespace {

// Whether the list holds a record whose field equals the text (any case);
// found is then its field 7.
template <typename Match>
bool FindRecord(KvlResultData* list, Match match) {
  // A null list simply holds no match, so callers may pass the result of a cache lookup unchecked.
  for (int i = 0; list != nullptr && i < list->GetRecordCount(); ++i) {
    list->MoveTo(i, 1);
    if (match(*list)) return true;
  }
  return false;
}

// Reads the catalog list (cached or from the server), asks it, and gives the
// reference back, freeing the list when it was read here.
template <typename Manager, typename Match>
bool AskList(Manager* manager, KvlDatasource& datasource, const CString& listName, Match match) {
  // Has to be asked before GetResultData, since afterwards a list read here could not be told from
  // one that was there already. The answer picks the last argument of FreeResults.
  const bool cached = manager->FindResults(listName) != nullptr;
  KvlResultData* list = manager->GetResultData(datasource, listName, 0, nullptr);
  if (list == nullptr) return false;
  const bool found = FindRecord(list, match);
  manager->FreeResults(list, cached ? 0 : 1);
  return found;
}

}  // namespace

CString AdmResText(unsigned id) { return KvResources::LoadString(id).toUtf8().constData(); }

CString AdmResTrimmed(const CString& text) {
  CString trimmed = text;
  trimmed.TrimRight();
  return trimmed;
}

unsigned AdmResChangedImage(unsigned image) {
  switch (image) {
    case KvlProfileListItem::kGroup: return 15004;
    case KvlProfileListItem::kPublic: return 15005;
    case KvlProfileListItem::kBoth: return 15003;
    default: return 15002;
  }
}

bool AdmResLibraryExists(KvlDatasource& datasource, const CString& library, CString& name) {
  // Preset so that a failed check hands back the text as entered; only a match replaces it.
  name = library;
  if (library.IsEmpty()) return true;
  KvlOwnerManager* manager = KvlOwnerManager::GetObjectA();
  CString allName;
  KvlOwnerManager::GenerateListName(datasource.GetConnectionName(), "%", allName);
  const auto named = [&](KvlResultData& list, long field) {
    // With a record "MYLIB     " in field 7, the entry "mylib" matches and name becomes "MYLIB".
    if (AdmResTrimmed(list.GetField(field)).CompareNoCase(library) != 0) return false;
    name = AdmResTrimmed(list.GetField(7L));
    return true;
  };
  // In the list for "%" field 1 may match as well as field 7, but name is taken from field 7 in
  // both cases. This list is only looked up, not fetched, and so is not freed here.
  if (FindRecord(manager->FindResults(allName), [&](KvlResultData& list) { return named(list, 1L) || named(list, 7L); }))
    return true;
  CString listName;
  KvlOwnerManager::GenerateListName(datasource.GetConnectionName(), library, listName);
  return AskList(manager, datasource, listName, [&](KvlResultData& list) { return named(list, 7L); });
}

bool AdmResJobDescriptionExists(KvlDatasource& datasource, const CString& jobDescription, const CString& library) {
  // These two values are accepted without a look at the library or the server.
  if (jobDescription.IsEmpty() || jobDescription.CompareNoCase("*USRPRF") == 0) return true;
  CString listName;
  KvlJobDManager::GenerateListName(datasource.GetConnectionName(), library, jobDescription, listName);
  return AskList(KvlJobDManager::GetObjectA(), datasource, listName, [&](KvlResultData& list) {
    return AdmResTrimmed(list.GetField(2L)).CompareNoCase(jobDescription) == 0;
  });
}

CString AdmResFormatMessage(bool error, unsigned messageId, unsigned detailId, const CString& value,
                            const char* profile) {
  const CString text = AdmResText(messageId);
  CString line = error ? "E - " : "I - ";
  // One pass over the message text alone: "%1 not found" with the value "A%2" gives "A%2 not
  // found". A null profile makes %2 vanish, and a percent sign before any other character is
  // copied as it is.
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == '%' && (text[i + 1] == '1' || text[i + 1] == '2')) {
      line += text[i + 1] == '1' ? value : CString(profile != nullptr ? profile : "");
      ++i;
    } else {
      line += text[i];
    }
  }
  return line + "\n" + AdmResText(detailId);
}
