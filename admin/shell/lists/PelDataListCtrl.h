#pragma once
// The editors' list controls: one that shows editable rows with a change
// marker and sorts by a heading on request, and one that looks and behaves
// read-only (it never keeps the keyboard focus).
#include "PelExport.h"

#include <KvlDisplayColumns.h>
#include <KvlListCtrl.h>

class PEL_EXPORT PelDataListCtrl : public KvlListCtrl {
public:
  // The comparison of a heading click; the parameter is the column's field index.
  using SortFunction = int (*)(KvlListItem* first, KvlListItem* second, long parameter);
  // The longest text a row shows, in bytes with its terminator; a longer one
  // is cut and ends in "...".
  enum : int { TEXT_BUFFER_SIZE = 260 };

  explicit PelDataListCtrl(QWidget* parent = nullptr);
  // Null switches sorting by headings off.
  void SetSortFunction(SortFunction function) { m_sortFunction = function; }
  // The headings the owning editor keeps with the control; it neither fills nor deletes them.
  KvlDisplayColumnArray m_headings;

  // The text a row shows in a column.
  QString RowText(KvlListItem* item, int column) const;

protected:
  void OnColumnClick(int column) override;

private:
  SortFunction m_sortFunction = nullptr;
};

// Cuts text that does not fit bufferSize bytes (terminator included) to
// bufferSize - 4 bytes and appends "...", never splitting a UTF-8 character.
PEL_EXPORT void PelFitListText(CString& text, int bufferSize);

class PEL_EXPORT PelDisabledListCtrl : public KvlListCtrl {
public:
  explicit PelDisabledListCtrl(QWidget* parent = nullptr);
  ~PelDisabledListCtrl() override;

private:
  QMetaObject::Connection m_focusWatch;
};
