#pragma once
// The rows of the remapping lists: what a reference or connection is now
// and what it becomes, in two columns of half the list's width each.
#include <KvlListItem.h>

#include <memory>
#include <vector>

class KvlListCtrl;

class RemapRow : public KvlListItem {
public:
  RemapRow(UINT image, const CString& original) : KvlListItem(image), m_original(original) {}
  const CString& GetString() const override { return m_original; }
  void GetString(CString& text) const override { text = m_original; }
  // Field 0 what it is, 1 what it becomes.
  const CString& GetField(long column) override { return column == 1 ? m_modified : m_original; }
  BOOL GetField(const char*, CString&) const override { return FALSE; }
  BOOL GetField(long column, CString& value) const override;
  void SetModified(const CString& text) { m_modified = text; }

private:
  CString m_original;
  CString m_modified;
};

using RemapRows = std::vector<std::unique_ptr<RemapRow>>;

// The two columns with the headings of the string table.
void AddRemapColumns(KvlListCtrl& list, UINT originalHeading, UINT modifiedHeading);
// One row per text; with exactly one row it is selected.
void ShowRemapRows(KvlListCtrl& list, UINT image, const std::vector<CString>& texts, RemapRows& rows);
// Each column takes half of the list's width.
void HalveRemapColumns(KvlListCtrl& list);
// The row's second column shows the text.
void SetRemapText(KvlListCtrl& list, RemapRows& rows, int row, const CString& text);
