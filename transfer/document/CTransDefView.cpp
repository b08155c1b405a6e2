/*
 * Shows the document's description in a read-only text widget that fills the view, and prints from
 * that widget. OnUpdate copies the description in; the print commands all end in PrintTo, which
 * takes text and font from the widget, so paper and preview match what is on screen.
 */
#include "CTransDefView.h"

#include "CTransferDoc.h"
#include "PreferenceProfile.h"
#include "TransferSettings.h"

#include <KvQtString.h>

#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QVBoxLayout>

IMPLEMENT_DYNCREATE(CTransDefView, CView)

namespace {

constexpr char kFontName[] = "FontName";
constexpr char kFontSize[] = "FontSize";
constexpr char kDefaultFontName[] = "MS SANS SERIF";
constexpr int kDefaultFontSize = 8;
constexpr qreal kMarginInches = 0.75;

QFont PreferencesFont() {
  QFont font(KvToQString(ReadSetting(TransferSettings::kPreferences, kFontName, kDefaultFontName)));
  font.setPointSize(ReadIntSetting(TransferSettings::kPreferences, kFontSize, kDefaultFontSize));
  return font;
}

}  // namespace

// The view is the widget's Qt parent and deletes it, so m_text needs no delete of its own.
CTransDefView::CTransDefView() : m_text(new QPlainTextEdit(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_text);
  m_text->setReadOnly(true);
}

void CTransDefView::OnInitialUpdate() {
  m_text->setFont(PreferencesFont());
  CView::OnInitialUpdate();
}

void CTransDefView::OnUpdate(CView*, LPARAM, CObject*) {
  auto* document = dynamic_cast<CTransferDoc*>(GetDocument());
  // A missing document, or one of another class, clears the text.
  m_text->setPlainText(document != nullptr ? KvToQString(document->m_strDescription) : QString());
  m_text->moveCursor(QTextCursor::Start);
}

BOOL CTransDefView::OnCommand(UINT id) {
  switch (id) {
    case ID_FILE_PRINT: OnFilePrint(true); return TRUE;
    case ID_FILE_PRINT_DIRECT: OnFilePrint(false); return TRUE;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); return TRUE;
    default: return FALSE;
  }
}

int CTransDefView::OnUpdateCommand(UINT id) {
  // These must stay the same three ids that OnCommand handles; other ids get -1.
  return id == ID_FILE_PRINT || id == ID_FILE_PRINT_DIRECT || id == ID_FILE_PRINT_PREVIEW ? 1 : -1;
}

void CTransDefView::PrintTo(QPrinter& printer) const {
  // Set here, after a print dialog has closed, so these margins replace any chosen in it.
  printer.setPageMargins(QMarginsF(kMarginInches, kMarginInches, kMarginInches, kMarginInches), QPageLayout::Inch);
  QTextDocument text;
  text.setDefaultFont(m_text->font());
  text.setPlainText(m_text->toPlainText());
  text.print(&printer);
}

void CTransDefView::OnFilePrint(bool ask) {
  QPrinter printer;
  // Without the dialog the printer keeps QPrinter's defaults; a cancelled dialog prints nothing.
  if (ask) {
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  PrintTo(printer);
}

void CTransDefView::OnFilePrintPreview() {
  QPrinter printer;
  QPrintPreviewDialog preview(&printer, this);
  // The preview emits this whenever it needs its pages drawn, possibly several times, so PrintTo
  // must not change the view.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pages) { PrintTo(*pages); });
  preview.exec();
}
