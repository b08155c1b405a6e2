/*
 * Lays out a wizard page with a picture beside a word-wrapped prompt and fills both in
 * OnInitDialog, so the owner has to set m_strPrompt and m_nBitmapId before the page is
 * initialized.
 */
#include "PelWizSelectDatasourcePage.h"

#include <KvResourceModule.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

PelWizSelectDatasourcePage::PelWizSelectDatasourcePage() : CPropertyPage(IDD) {
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_PICTURE), 0, Qt::AlignTop);
  auto* prompt = KvControl<QLabel>(this, IDC_PROMPT);
  prompt->setWordWrap(true);
  layout->addWidget(prompt, 1, Qt::AlignTop);
}

BOOL PelWizSelectDatasourcePage::OnInitDialog() {
  GetDlgItem<QLabel>(IDC_PROMPT)->setText(QString::fromUtf8(static_cast<const char*>(m_strPrompt)));
  auto* picture = GetDlgItem<QLabel>(IDC_PICTURE);
  picture->setPixmap(m_nBitmapId == 0 ? QPixmap() : QPixmap::fromImage(KvResources::LoadBitmap(m_nBitmapId)));
  // Hiding the empty label gives its space to the prompt.
  picture->setVisible(m_nBitmapId != 0);
  return CPropertyPage::OnInitDialog();
}
