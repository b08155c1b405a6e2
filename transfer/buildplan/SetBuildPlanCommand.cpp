// "Ess&base..." of the sets dialog: the selected set's build plan loaded,
// edited in the build plan dialog (a client of version 5 or later only),
// and saved or, without operations, removed; the set's row follows.
#include "CEssbaseBuildPlanDlg.h"
#include "CWorkWithSetsDlg.h"
#include "SetWork.h"

#include <DulConnection.h>
#include <KvlListCtrl.h>
#include <mfc/KvHooks.h>

namespace {

constexpr UINT kRetrievingPlan = 301, kSavingPlan = 302, kClientTooOld = 16934;
constexpr std::uint32_t kLeastMajorVersion = 5;

// The client answers its version and it is new enough; else told.
bool ClientUsable() {
  const EssbaseClient* client = BindEssbaseClient();
  if (!client) return false;
  std::uint32_t version = 0;
  const bool answered = client->GetAPIVersion(&version) == 0;
  if (answered && (version >> 16) >= kLeastMajorVersion) return true;
  CString text;
  text.Format(kClientTooOld, static_cast<int>(version >> 16), static_cast<int>(version & 0xFFFF));
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
  return false;
}

}  // namespace

void CWorkWithSetsDlg::OnEssbase() {
  const int row = SelectedRow();
  if (row < 0 || !ClientUsable()) return;
  ContainerItem& set = *m_setList[row];
  CEssbaseBuildPlanDlg dialog(this);
  CEssbaseBuildPlan plan;
  {
    BusyScope busy(m_nBusy, kRetrievingPlan);
    plan.m_nEventId = set.m_nObjectId;
    plan.LoadBuildPlan(m_connection);
    // A new plan's SQL operations start with the control server's login.
    if (plan.m_nFlags & CCatalogObject::New) {
      m_connection->UserId(plan.m_str400Uid);
      m_connection->Password(plan.m_str400Pwd);
    }
    dialog.TakePlan(plan);
  }
  if (dialog.DoModal() != IDOK) return;
  BusyScope busy(m_nBusy, kSavingPlan);
  const bool stored = (plan.m_nFlags & CCatalogObject::New) == 0;
  if (stored && !plan.PrepareSave(m_connection)) return;
  // A refused save keeps the stored plan, and the row as it was.
  if (!plan.SaveBuildPlan(m_connection)) return;
  const bool hasPlan = !plan.m_steps.empty();
  set.m_nBuildPlanId = hasPlan ? plan.m_nObjectId : -1;
  set.m_nFlags = hasPlan ? (set.m_nFlags | ContainerItem::HasBuildPlan) : (set.m_nFlags & ~ContainerItem::HasBuildPlan);
  m_setRows[row]->UpdateImage();
  KvlListRedrawItemText(*m_sets, row);
}
