/*
 * Assembles the quick wizards from a shared data-source page and one action page, and runs the one
 * asked for. The base constructor adds the data-source page and the derived constructor then adds
 * its own, which fixes their order. The chosen item lives in the data-source page, where the
 * action pages read it through the sheet, so going back and choosing again takes effect without
 * any copying between pages.
 */
#include "CAdmPrfQuickSheets.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>

namespace {

// Titles, prompts, pictures and the not-allowed messages of the sheets.
constexpr UINT kChangeTitle = 7005, kCreateUserTitle = 7018, kCreateGroupTitle = 7019, kDeleteTitle = 7020;
constexpr UINT kDeletePrompt = 7030, kCreateUserPrompt = 7031, kChangePrompt = 7032, kCreateGroupPrompt = 7033;
constexpr UINT kChangePicture = 7021, kCreatePicture = 7022, kDeletePicture = 7023;
// 7023 is also kDeletePicture; the two don't clash, as one is used as a bitmap id and the other as
// a message id.
constexpr UINT kNotAllowed = 7023, kNotAllowedToDelete = 7024;

}  // namespace

CAdmPrfQuickSheet::CAdmPrfQuickSheet(QWidget* parent, UINT titleId, UINT promptId, UINT pictureId, UINT messageId)
    : PelDataPropertySheet(titleId, parent, 0), m_titleId(titleId) {
  m_psh.dwFlags |= PSH_WIZARD;
  m_datasourcePage.m_strPrompt = KvToCString(KvResources::LoadString(promptId));
  m_datasourcePage.m_nBitmapId = pictureId;
  m_datasourcePage.m_nMessageId = messageId;
  AddPage(&m_datasourcePage);
}

void CAdmPrfQuickSheet::SetDatasourceItem(KvlDatasourceListItem* item) { m_datasourcePage.m_pDatasourceItem = item; }

BOOL CAdmPrfQuickSheet::OnInitDialog() {
  const BOOL result = PelDataPropertySheet::OnInitDialog();
  SetTitle(KvResources::LoadString(m_titleId));
  return result;
}

CAdmPrfFastCreateProfileSheet::CAdmPrfFastCreateProfileSheet(QWidget* parent, BOOL group)
    : CAdmPrfQuickSheet(parent, group ? kCreateGroupTitle : kCreateUserTitle,
                        group ? kCreateGroupPrompt : kCreateUserPrompt, kCreatePicture, kNotAllowed),
      m_page(group) {
  AddPage(&m_page);
}

CAdmPrfFastChangeProfileSheet::CAdmPrfFastChangeProfileSheet(QWidget* parent)
    : CAdmPrfQuickSheet(parent, kChangeTitle, kChangePrompt, kChangePicture, kNotAllowed) {
  AddPage(&m_page);
}

CAdmPrfFastDeleteProfileSheet::CAdmPrfFastDeleteProfileSheet(QWidget* parent)
    : CAdmPrfQuickSheet(parent, kDeleteTitle, kDeletePrompt, kDeletePicture, kNotAllowedToDelete) {
  AddPage(&m_page);
}

// The name pages refill the sheet's data source when shown, but the delete page fills only its
// own, so the sheet's is set here. A null item leaves it unchanged.
void CAdmPrfFastDeleteProfileSheet::SetDatasourceItem(KvlDatasourceListItem* item) {
  CAdmPrfQuickSheet::SetDatasourceItem(item);
  if (item != nullptr) item->GetDatasource(m_datasource);
}

// The item is set before DoModal so that the first page can start with it. A kind outside 0 to 3
// does nothing.
void AdmRunQuickProfileSheet(QWidget* parent, KvlDatasourceListItem* item, int kind) {
  if (kind == 0 || kind == 1) {
    CAdmPrfFastCreateProfileSheet sheet(parent, kind == 1);
    sheet.SetDatasourceItem(item);
    sheet.DoModal();
  } else if (kind == 2) {
    CAdmPrfFastChangeProfileSheet sheet(parent);
    sheet.SetDatasourceItem(item);
    sheet.DoModal();
  } else if (kind == 3) {
    CAdmPrfFastDeleteProfileSheet sheet(parent);
    sheet.SetDatasourceItem(item);
    sheet.DoModal();
  }
}
