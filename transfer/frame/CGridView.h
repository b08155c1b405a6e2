#pragma once
// The lower pane of a definition's frame: up to 50 rows of the source's
// result in a read-only grid headed by the source columns, and on request
// the count of every row of the result.
#include "SampleRows.h"

#include <CFormView.h>

#include <vector>

class CSampleGridWnd;
class DulDataSource;
class QLineEdit;

class CGridView : public CFormView {
  DECLARE_DYNCREATE(CGridView)

public:
  enum : UINT { IDD = 101 };
  enum : int { IDC_CAPTION = 1069, IDC_GRID = 1068, IDC_COUNT_ALL = 1172, IDC_ROW_COUNT = 1173 };
  // The gap kept between the grid and the view's right and bottom edges.
  enum : int { kEdgeGap = 14 };

  explicit CGridView(QWidget* parent = nullptr);

  void OnInitialUpdate() override;
  // The grid headed by these columns, without rows.
  void ClearSample(const std::vector<CString>& columns);
  // Runs the text on a read-only connection of the data source's default
  // user and shows the first rows (as many as the row limit, -1 none, allows
  // up to 50), counting all of them while count all is on. FALSE when the
  // text did not run: the grid then keeps its columns without rows.
  BOOL RefreshSample(DulDataSource* source, const CString& text, long rowLimit);

  CSampleGridWnd* Grid() const { return m_grid; }
  QLineEdit* RowCount() const { return m_rowCount; }
  int m_bCountAll = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void OnCountAll();  // shows the count only while counting
  BOOL RunSample(DulDataSource* source, const CString& text, long rowLimit);
  static void ShowStatus(UINT id);

  CSampleGridWnd* m_grid;
  QLineEdit* m_rowCount;
  bool m_bSizing = false;
};
