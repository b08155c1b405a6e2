#pragma once
// A combo box whose entries are tab-separated columns: the drop-down list
// shows every column at tab stops as wide as its widest entry, while the
// selection field and the item queries give column 0.
#include "PelExport.h"

#include <CDataExchange.h>
#include <mfc/Arrays.h>
#include <mfc/afx.h>

#include <QComboBox>
#include <vector>

class PEL_EXPORT PelComboBox : public QComboBox {
public:
  enum : int { kFullTextRole = Qt::UserRole + 1 };
  explicit PelComboBox(QWidget* parent = nullptr);

  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteString(int index);
  void AddStringIds(const CUIntArray& ids);
  // Column 0 of an entry; empty for a row that is not there.
  CString GetLBText(int index) const;
  // Case-insensitive search of column 0 after start, wrapping once; -1 when none.
  int FindString(int start, const char* prefix) const;
  int FindStringExact(int start, const char* text) const;
  // Selects the entry FindString finds; -1 (and nothing changed) when none.
  int SelectString(int start, const char* prefix);
  // Column 0 of the selected entry, else the edit text.
  void GetSelectedText(CString& text) const;
  // In a list-only combo column 0 of the selected entry, else the edit text.
  void GetText(CString& text) const;
  void ClearTabStops();
  // The widest entry seen, in pixels: the drop-down list's width.
  int DroppedWidth() const { return m_droppedWidth; }

private:
  void Widen(const QString& text);

  std::vector<int> m_stops;  // pixel tab stops, widened to fit every entry
  int m_droppedWidth = 0;
};

// Binds the combo's text: saving takes GetText; loading selects the entry
// the value begins, else puts the value in the edit field.
PEL_EXPORT void DDX_PelComboText(CDataExchange* pDX, int id, CString& value);
// Column 0 of a tab-separated text.
PEL_EXPORT QString PelComboColumn0(const QString& text);
