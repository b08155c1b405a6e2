#pragma once
// What the membership page, the group page and the membership dialog do
// alike with their two lists of profiles: rows taken out and put in sorted
// by name, the moved rows selected, the buttons beside each list, and the
// names of users about to lose their supplemental groups.
#include <mfc/Arrays.h>
#include <mfc/CString.h>

class KvlListCtrl;
class KvlListItemArray;
class QBoxLayout;
class QWidget;

// Collects the selected rows' items and removes the rows.
void AdmPrfTakeSelected(KvlListCtrl& list, KvlListItemArray& taken);
// Adds the items whose texts the list lacks, sorts the rows by name ignoring
// case and, with select, selects exactly the items and shows the first.
void AdmPrfInsertSorted(KvlListCtrl& list, const KvlListItemArray& items, bool select);
// The rows whose profile has no membership change pending.
int AdmPrfSettledRows(KvlListCtrl& list);
// The number of selected rows.
int AdmPrfSelectedCount(KvlListCtrl& list);
// The properties sheet of the first selected row's item.
void AdmPrfShowSelectedProperties(KvlListCtrl& list, QWidget* parent);
// The names joined with ", " while the text is shorter than 255 characters;
// "..." once when names are left over.
CString AdmPrfJoinNames(const CStringArray& names);

// A list with its heading above and its properties button below.
QBoxLayout* AdmPrfListColumn(QWidget* owner, QWidget* heading, KvlListCtrl* list, int propertiesId);
// The two move buttons, stacked between the lists.
QBoxLayout* AdmPrfMoveButtons(QWidget* owner, int firstId, int secondId);
