#pragma once
// The editors' base view: a heavy header font, the main list sized to the
// view below the header, the view as the tooltip window of the application,
// and printing and print preview of the main list.
#include "PelExport.h"

#include <mfc/afx.h>

#include <QFont>
#include <QWidget>

class KvlListCtrl;
class QPagedPaintDevice;
class QPrinter;

enum : UINT { ID_FILE_PRINT = 57607, ID_FILE_PRINT_DIRECT = 57608, ID_FILE_PRINT_PREVIEW = 57609 };

class PEL_EXPORT CAdmFormView : public QWidget {
public:
  explicit CAdmFormView(QWidget* parent = nullptr);
  ~CAdmFormView() override;

  // The control that is sized and printed.
  virtual KvlListCtrl* GetMainControl() = 0;
  // The control that gets the heavy font; its top edge bounds the main control.
  virtual QWidget* GetHeaderControl() = 0;
  // The first non-empty window title of the view and then of its parents.
  virtual void GetPrintTitle(CString& title);
  virtual void OnInitialUpdate();
  virtual void OnActivateView(BOOL activate);

  // The print commands; a frame holding the view passes them on.
  BOOL OnCommand(UINT id);
  int OnUpdateCommand(UINT id);
  // Lays the main list out for the device and prints every page; false
  // when there is nothing to print or the device cannot be painted on.
  bool PrintTo(QPagedPaintDevice& device, bool selectionOnly);
  const QFont& HeaderFont() const { return m_headerFont; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void LayOutMainControl();
  bool CanPrint();
  void OnFilePrint();
  void OnFilePrintPreview();

  bool m_bInLayout = false;
  QFont m_headerFont;
};
