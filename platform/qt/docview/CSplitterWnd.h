#pragma once
// A static splitter: panes in one column (rows) or one row (columns), each a
// view made from its run-time class. Every pane but the last starts at the
// size asked; the last takes the rest.
#include "KvDocViewExport.h"

#include <mfc/CObject.h>

#include <QSize>
#include <QSplitter>
#include <vector>

class CCreateContext;

class KV_DOCVIEW_EXPORT CSplitterWnd : public QSplitter {
public:
  CSplitterWnd();

  // rows x cols panes under parent; only one column or one row can be split
  // (FALSE otherwise).
  BOOL CreateStatic(QWidget* parent, int rows, int cols);
  // The view of that class in the pane, attached to the context's document.
  BOOL CreateView(int row, int col, CRuntimeClass* viewClass, QSize initialSize, CCreateContext* context);
  QWidget* GetPane(int row, int col) const;
  int GetRowCount() const { return m_rows; }
  int GetColumnCount() const { return m_cols; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  int PaneIndex(int row, int col) const;
  void ApplyIdealSizes();

  int m_rows = 0;
  int m_cols = 0;
  std::vector<QWidget*> m_panes;
  std::vector<int> m_ideal;
  bool m_sized = false;
};
