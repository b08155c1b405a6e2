/*
 * Lays out a title above a multi-select list and routes the user's input on it. The constructor
 * builds both controls, and OnInitialUpdate then adds the popup menu and the columns. Enter goes
 * to the m_onEnter callback when one is set, and everything else goes to the base class.
 */
#include "CAdmResEditView.h"

#include "AdmResChecks.h"
#include "AdmResTexts.h"

#include <KvDialogCore.h>
#include <KvQtString.h>
#include <KvResourceModule.h>

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

CAdmResEditView::CAdmResEditView(QWidget* parent) : CAdmFormView(parent) {
  m_header = KvControl<QLabel>(this, IDC_HEADER);
  m_header->setText(KvToQString(AdmResText(kAdmResEditorTitle)));
  m_list = KvControl<CAdmResEditListCtrl>(this, IDC_LIST);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_header);
  layout->addWidget(m_list, 1);
}

QWidget* CAdmResEditView::GetHeaderControl() { return m_header; }

void CAdmResEditView::OnInitialUpdate() {
  CAdmFormView::OnInitialUpdate();
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const KvResMenu* popup = KvResources::FindMenu(kPopupMenu);
    if (popup == nullptr) return;
    // The menu is built anew for each request. exec blocks until it closes, so deleteLater can
    // then free it.
    QMenu* menu = KvCreateMenu(*popup, window(), this);
    menu->exec(m_list->viewport()->mapToGlobal(at));
    menu->deleteLater();
  });
  m_list->SetManagerColumns();
}

void CAdmResEditView::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_onEnter) {
    m_onEnter();
    return;
  }
  CAdmFormView::keyPressEvent(event);
}
