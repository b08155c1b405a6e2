#pragma once
// The rows of the definition lists: a definition's name and id (and, in a
// set's list, the set's name on the first row), drawn from the item when the
// list asks, with the definition picture.
#include "DefinitionContainers.h"

#include <KvlListItem.h>
#include <mfc/Arrays.h>

#include <memory>
#include <vector>

class KvlListCtrl;

class DefinitionRow : public KvlListItem {
public:
  enum : UINT { kImage = 128 };
  DefinitionRow(long id, const CString& name, const CString& third = CString());
  const CString& GetString() const override { return m_name; }
  void GetString(CString& text) const override { text = m_name; }
  // Field 0 the name, 1 the id, 2 the third text.
  const CString& GetField(long column) override;
  BOOL GetField(const char*, CString&) const override { return FALSE; }
  BOOL GetField(long column, CString& value) const override;
  long Id() const { return m_id; }

private:
  long m_id;
  CString m_name;
  CString m_idText;
  CString m_third;
};

using DefinitionRows = std::vector<std::unique_ptr<DefinitionRow>>;

// Columns "Definition Name" and "Definition ID" (and "Set Name" when asked).
void AddDefinitionColumns(KvlListCtrl& list, bool withSetName);
// Name column as wide as its heading plus 110 pixels, the id's plus 25.
void SizeDefinitionColumns(KvlListCtrl& list);
// Empties the list and shows one row per item; setName goes on the first row.
void ShowDefinitionRows(KvlListCtrl& list, const DefinitionList& items, DefinitionRows& rows,
                        const CString& setName = CString());
// Shows the rows of parallel names and ids.
void ShowDefinitionRows(KvlListCtrl& list, const CStringArray& names, const CDWordArray& ids, DefinitionRows& rows);
// The list's rows that are selected, in list order.
std::vector<int> SelectedRows(const KvlListCtrl& list);
// Gives the first row the focus (not the selection).
void FocusFirstRow(KvlListCtrl& list);
