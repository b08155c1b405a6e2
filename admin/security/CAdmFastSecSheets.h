#pragma once
// The quick object sheets: a data source (unless it is known) and a set of
// libraries, tables, columns or applications, handed on Finish to the
// window that opened the sheet, which opens the security, row-security or
// alias editor on them. The explorer reads the chosen objects itself.
#include "CAdmFastSecPages.h"

#include <PelDataSheets.h>
#include <PelWizSelectDatasourcePage.h>

class KvlDatasourceListItem;
class PelMainFrame;

// What a sheet hands over on Finish: the data-source page's mode.
enum : int { kAdmFastSecurity = 1, kAdmFastRowSecurity = 2, kAdmFastAliases = 4 };

class CAdmFastSecSheet : public PelDataPropertySheet {
public:
  ~CAdmFastSecSheet() override;
  BOOL OnInitDialog() override;
  // The preselected data source, also the data-source page's.
  void SetDatasourceItem(KvlDatasourceListItem* item);
  void SetCaptionId(UINT id) { m_nCaptionId = id; }
  // The data-source page's current choice, or the item given.
  KvlDatasourceListItem* DatasourceItem() const;
  bool HasDatasourcePage() const;
  // Connects the data source when it is not; FALSE when it cannot be had.
  BOOL GetConnectedDatasource(KvlDatasource& datasource, bool busy);
  // Opens the editor of the page's mode on a copy of the items (with a target only).
  void HandOver(const KvlListItemArray& items);
  virtual CAdmFastSecPage& ObjectPage() = 0;

  PelWizSelectDatasourcePage m_datasourcePage;
  PelMainFrame* m_pTarget;
  KvlDatasourceListItem* m_pDatasourceItem = nullptr;
  UINT m_nCaptionId;

protected:
  CAdmFastSecSheet(QWidget* parent, PelMainFrame* target, UINT captionId);
  // Adds the data-source page and the object page, as a wizard.
  void AddPages(CPropertyPage* objectPage);
  virtual bool HandlesMode(int mode) const = 0;
};

class CAdmFastLibSecSheet : public CAdmFastSecSheet {
public:
  explicit CAdmFastLibSecSheet(PelMainFrame* target, QWidget* parent = nullptr);
  // Keeps the value and leaves out the data-source page.
  void SetLibraryItem(long value);
  CAdmFastSecPage& ObjectPage() override { return m_libraryPage; }
  CAdmFastLibSecPage m_libraryPage;
  long m_nLibraryItem = 0;

protected:
  bool HandlesMode(int mode) const override { return mode == kAdmFastSecurity || mode == kAdmFastAliases; }
};

class CAdmFastTableSecSheet : public CAdmFastSecSheet {
public:
  explicit CAdmFastTableSecSheet(PelMainFrame* target, QWidget* parent = nullptr);
  void SetTableItem(long value);
  CAdmFastSecPage& ObjectPage() override { return m_tablePage; }
  CAdmFastTableSecPage m_tablePage;
  long m_nTableItem = 0;

protected:
  bool HandlesMode(int) const override { return true; }
};

class CAdmFastColumnSecSheet : public CAdmFastSecSheet {
public:
  explicit CAdmFastColumnSecSheet(PelMainFrame* target, QWidget* parent = nullptr);
  CAdmFastSecPage& ObjectPage() override { return m_columnPage; }
  CAdmFastColumnSecPage m_columnPage;

protected:
  bool HandlesMode(int mode) const override { return mode == kAdmFastSecurity || mode == kAdmFastAliases; }
};

class CAdmFastAppSecSheet : public CAdmFastSecSheet {
public:
  explicit CAdmFastAppSecSheet(PelMainFrame* target, QWidget* parent = nullptr);
  CAdmFastSecPage& ObjectPage() override { return m_applicationPage; }
  CAdmFastAppSecPage m_applicationPage;

protected:
  bool HandlesMode(int mode) const override { return mode == kAdmFastSecurity; }
};

// The main frame's quick sheet (the quickSheet entry) and the favourite
// chooser's one-library or one-table sheet (the favoriteSheet entry).
struct PelQuickSheetRequest;
int AdmSecRunQuickSheet(PelMainFrame* main, const PelQuickSheetRequest& request);
BOOL AdmSecRunFavoriteSheet(QWidget* parent, int kind, KvlDatasourceListItem* item, KvlListItemArray& chosen);
