/*
 * Shows the data sources in a single-selection list, with an optional picture on the left, and
 * keeps the chosen item for the sheet. Next is offered only while a row is selected: OnSetActive
 * sets the button on entry and the selection handler keeps it current.
 */
#include "PelSelectDatasourcePage.h"

#include "PelDatasourceList.h"

#include <CPropertySheet.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int kBitmapInset = 6;
}

PelSelectDatasourcePage::PelSelectDatasourcePage()
    : CPropertyPage(IDD), m_list(KvControl<KvlListCtrl>(this, IDC_LIST)) {
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_list, 1);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
    if (m_list->selectionModel()->hasSelection() && Sheet() != nullptr) Sheet()->PressNext();
  });
}

BOOL PelSelectDatasourcePage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  PelFillDatasourceList(*m_list, m_pDatasourceItem);
  // The id and the preselected item must be set before the page initializes, as they are read here
  // once.
  if (m_nBitmapId != 0) m_bitmap = KvResources::LoadBitmap(m_nBitmapId);
  if (!m_bitmap.isNull()) {
    // The picture is painted beside the list, not under it, and the list's top
    // lines up with the picture's; a picture that does not load leaves no gap.
    QMargins margins = layout()->contentsMargins();
    // Leaves the inset on both sides of the picture: a width of 100 gives a margin of 100 + 2 * 6
    // = 112.
    margins.setLeft(m_bitmap.width() + 2 * kBitmapInset);
    margins.setTop(kBitmapInset);
    layout()->setContentsMargins(margins);
  }
  // Connected after the list is filled, so the initial selection does not reach this handler;
  // OnSetActive accounts for it.
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (Sheet() != nullptr) Sheet()->SetWizardButtons(m_list->selectionModel()->hasSelection() ? PSWIZB_NEXT : 0u);
  });
  return result;
}

BOOL PelSelectDatasourcePage::OnSetActive() {
  // The base fills the list on the first activation.
  const BOOL result = CPropertyPage::OnSetActive();
  if (CPropertySheet* sheet = Sheet())
    sheet->SetWizardButtons(m_list->selectionModel()->hasSelection() ? PSWIZB_NEXT : 0u);
  return result;
}

LRESULT PelSelectDatasourcePage::OnWizardNext() {
  const int row = KvlListGetCurSel(*m_list);
  // In a wizard page -1 stops the page change, so m_pDatasourceItem keeps its former value.
  if (row < 0) return -1;
  m_pDatasourceItem = static_cast<KvlDatasourceListItem*>(m_list->GetListItem(row));
  return CPropertyPage::OnWizardNext();
}

void PelSelectDatasourcePage::paintEvent(QPaintEvent* event) {
  CPropertyPage::paintEvent(event);
  if (m_bitmap.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(kBitmapInset, kBitmapInset), m_bitmap);
}
