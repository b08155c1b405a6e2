/*
 * Keeps a view's main list fitted to the view, tells the application which view is active and
 * prints the list. The list and the header come from GetMainControl and GetHeaderControl, and
 * layout copes with either being null. Print commands pass CanPrint first, then printer and
 * preview both go through PrintTo.
 */
#include "CAdmFormView.h"

#include "PelPrintList.h"
#include "PelTexts.h"
#include "PelWinApp.h"

#include <KvQtString.h>
#include <KvlListCtrl.h>

#include <QAbstractPrintDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QResizeEvent>

#include <algorithm>

CAdmFormView::CAdmFormView(QWidget* parent) : QWidget(parent) {}

CAdmFormView::~CAdmFormView() {
  // Cleared only if it still points here, as another view may have become active since. Otherwise
  // the application would keep a pointer to a destroyed view.
  if (PelWinApp* app = PelGetApp(); app != nullptr && app->m_hDialogWnd == this) app->m_hDialogWnd = nullptr;
}

void CAdmFormView::GetPrintTitle(CString& title) {
  title.Empty();
  // The nearest title wins, starting with the view's own. If no window up the chain has one, the
  // title stays empty.
  for (QWidget* window = this; window != nullptr; window = window->parentWidget())
    if (!window->windowTitle().isEmpty()) {
      title = window->windowTitle().toUtf8().constData();
      return;
    }
}

void CAdmFormView::OnInitialUpdate() {
  if (QWidget* header = GetHeaderControl()) {
    m_headerFont = header->font();
    m_headerFont.setWeight(QFont::Black);
    header->setFont(m_headerFont);
  }
  // Qt shows the tooltips itself; the application only learns the active window.
  if (PelWinApp* app = PelGetApp()) app->m_hDialogWnd = this;
  LayOutMainControl();
}

void CAdmFormView::OnActivateView(BOOL activate) {
  if (PelWinApp* app = PelGetApp(); app != nullptr && activate) app->m_hDialogWnd = this;
}

void CAdmFormView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutMainControl();
}

void CAdmFormView::LayOutMainControl() {
  // Stops a resize event raised during the layout from starting it again.
  if (m_bInLayout) return;
  m_bInLayout = true;
  KvlListCtrl* list = GetMainControl();
  QWidget* header = GetHeaderControl();
  if (list != nullptr) {
    setUpdatesEnabled(false);
    // The header's top, not its bottom, is subtracted: a 400 by 300 view with the header at 10
    // gives a list of 380 by 265.
    const int headerTop = header == nullptr ? 0 : header->mapTo(this, QPoint(0, 0)).y();
    // A view too small for the list leaves it empty rather than negative.
    list->resize(std::max(0, width() - 20), std::max(0, height() - headerTop - 25));
    setUpdatesEnabled(true);
    update();
  }
  m_bInLayout = false;
}

bool CAdmFormView::CanPrint() {
  return GetMainControl() != nullptr && !window()->isMinimized();
}

// Returns -1 for a command that is not a print command, else 1 to enable it or 0 to disable it.
int CAdmFormView::OnUpdateCommand(UINT id) {
  if (id != ID_FILE_PRINT && id != ID_FILE_PRINT_DIRECT && id != ID_FILE_PRINT_PREVIEW) return -1;
  return CanPrint() ? 1 : 0;
}

BOOL CAdmFormView::OnCommand(UINT id) {
  if (id == ID_FILE_PRINT || id == ID_FILE_PRINT_DIRECT) {
    // The command counts as handled even when printing is not possible.
    if (CanPrint()) OnFilePrint();
    return TRUE;
  }
  if (id == ID_FILE_PRINT_PREVIEW) {
    if (CanPrint()) OnFilePrintPreview();
    return TRUE;
  }
  return FALSE;
}

bool CAdmFormView::PrintTo(QPagedPaintDevice& device, bool selectionOnly) {
  KvlListCtrl* list = GetMainControl();
  if (list == nullptr) return false;
  CString title;
  GetPrintTitle(title);
  const PelPrintState state = PelPrintList({list}, {QString()}, device, selectionOnly, KvToQString(title));
  return PelPrintAll(state, device);
}

// Uses the list without a null test, so CanPrint must have been true.
void CAdmFormView::OnFilePrint() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  // Printing the selection is offered only when rows are selected.
  const bool selected = GetMainControl()->selectionModel()->hasSelection();
  dialog.setOption(QAbstractPrintDialog::PrintSelection, selected);
  if (dialog.exec() != QDialog::Accepted) return;
  // A printer or file that takes no pages is said, not passed over.
  if (!PrintTo(printer, printer.printRange() == QPrinter::Selection))
    AfxMessageBox(kPelCommandFailed, MB_OK | MB_ICONSTOP);
}

void CAdmFormView::OnFilePrintPreview() {
  // Without a printer to lay the pages out for there is no preview: the command failed.
  if (!QPrinter().isValid()) {
    AfxMessageBox(kPelCommandFailed, MB_OK | MB_ICONSTOP);
    return;
  }
  QPrintPreviewDialog preview(this);
  // Qt can ask for the pages more than once while the preview is open, so each request prints the
  // whole list afresh.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [this](QPrinter* printer) { PrintTo(*printer, false); });
  preview.exec();
}
