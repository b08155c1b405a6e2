#pragma once
// The sample-data grid: a read-only table whose heading row shows the
// source columns' names and whose rows show sample values as text.
#include <mfc/CString.h>

#include <QTableWidget>

class CSampleGridWnd : public QTableWidget {
public:
  explicit CSampleGridWnd(QWidget* parent = nullptr);
  // The grid's first settings; ends read-only.
  void Initialise();
  void SetRows(int rows);
  void SetColumns(int columns);
  // Column and row are 1-based, as the heading row is row 0.
  void SetHeading(int column, const CString& text);
  void SetCell(int row, int column, const CString& text);
  // Widths fitted to the headings.
  void FitColumns();
  // Between these the program changes cells; redrawing waits for the end.
  void BeginChanges();
  void EndChanges();
  // A cell's or heading's text as shown (tests and pictures read them).
  QString Cell(int row, int column) const;
  QString Heading(int column) const;
};
