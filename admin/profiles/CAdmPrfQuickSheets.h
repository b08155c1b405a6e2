#pragma once
// The quick profile sheets: two-page wizards that pick and connect a data
// source, then name a profile to create (new or as a copy), to change, or
// the profiles to delete; Finish opens the editor or the delete dialog.
#include "CAdmPrfQuickPages.h"
#include "PelFPProfileDatasourcePage.h"

#include <KvlDatasource.h>
#include <PelDataSheets.h>

class KvlDatasourceListItem;

class CAdmPrfQuickSheet : public PelDataPropertySheet {
public:
  // Kept and preselected on the data-source page.
  virtual void SetDatasourceItem(KvlDatasourceListItem* item);
  // The item chosen on the data-source page.
  KvlDatasourceListItem* DatasourceItem() const { return m_datasourcePage.m_pDatasourceItem; }
  KvlDatasource& Datasource() { return m_datasource; }
  BOOL OnInitDialog() override;

  PelFPProfileDatasourcePage m_datasourcePage;

protected:
  CAdmPrfQuickSheet(QWidget* parent, UINT titleId, UINT promptId, UINT pictureId, UINT messageId);
  KvlDatasource m_datasource;

private:
  UINT m_titleId;
};

class CAdmPrfFastCreateProfileSheet : public CAdmPrfQuickSheet {
public:
  CAdmPrfFastCreateProfileSheet(QWidget* parent, BOOL group);
  CAdmPrfFastCreateProfilePage m_page;
};

class CAdmPrfFastChangeProfileSheet : public CAdmPrfQuickSheet {
public:
  explicit CAdmPrfFastChangeProfileSheet(QWidget* parent);
  CAdmPrfFastChangeProfilePage m_page;
};

class CAdmPrfFastDeleteProfileSheet : public CAdmPrfQuickSheet {
public:
  explicit CAdmPrfFastDeleteProfileSheet(QWidget* parent);
  void SetDatasourceItem(KvlDatasourceListItem* item) override;
  CAdmPrfFastDeleteProfilePage m_page;
};

// The quick sheet of the kind (0 create user, 1 create group, 2 change,
// 3 delete) on the item, run modally.
void AdmRunQuickProfileSheet(QWidget* parent, KvlDatasourceListItem* item, int kind);
