#pragma once
// The rows of the sets list: a set's name, its id (with its build plan's id
// when it has one) and whether it is enabled, drawn from its entry when the
// list asks, with the picture of a set or of a set with a build plan.
#include "DefinitionContainers.h"

#include <KvlListItem.h>

class KvlListCtrl;

class SetRow : public KvlListItem {
public:
  enum : UINT { kSetImage = 127, kPlanImage = 130 };
  explicit SetRow(const ContainerItem* set);
  const CString& GetString() const override { return m_set->m_strName; }
  void GetString(CString& text) const override { text = m_set->m_strName; }
  const CString& GetField(long column) override;
  BOOL GetField(const char*, CString&) const override { return FALSE; }
  BOOL GetField(long column, CString& value) const override;
  const ContainerItem* Set() const { return m_set; }
  // The picture again after the set gained or lost its build plan.
  void UpdateImage();

  // Column 1: "id", or "id (plan id)" for a set with a build plan.
  static CString IdText(const ContainerItem& set);

private:
  const ContainerItem* m_set;
  CString m_text;
};

// Columns "Ostrane Sets", "Set ID" and "Enabled", each its heading's width
// plus 25 pixels.
void AddSetColumns(KvlListCtrl& list);
// The name column as wide as the widest name plus 25 pixels.
void FitSetNames(KvlListCtrl& list, const ContainerList& sets);
