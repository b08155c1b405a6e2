/*
 * Picks the way a change of definitions is announced: a stored procedure run over the data source,
 * or a message posted to top-level windows. AdmNotifyAnalysisServer can also be called by itself,
 * without a data source.
 */
#include "AdmOlapNotify.h"

#include "AdmOlapTexts.h"

#include <KvResourceModule.h>
#include <KvWindowMessage.h>
#include <KvlCatalogText.h>
#include <KvlDatasource.h>
#include <KvlWinApp.h>
#include <PelProfile.h>

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QWidget>

namespace {

constexpr char kNotifyKey[] = "NotifyPVX";
constexpr char kNotifyDefault[] = "1";

}  // namespace

void AdmOlapNotifyChange(KvlDatasource& datasource, char kind) {
  if (!datasource.IsKestrovaDatasource() && !datasource.IsKestrovaDemoDatasource()) {
    AdmNotifyAnalysisServer();
    return;
  }
  CString call;
  // For kAdmOlapAdded the text is {CALL SP_REFRESH_PVX_INFO('2')}.
  call.Format("{CALL SP_REFRESH_PVX_INFO('%c')}", kind);
  // The definitions are already committed by now, so a failed call is shown and undoes nothing.
  if (!datasource.ExecuteSQL(call) && datasource.GetErrors().GetSize() > 0)
    KvlDisplayErrors(datasource.GetErrors(), nullptr);
}

void AdmNotifyAnalysisServer() {
  // Static, so the message is registered at the first call and its number reused afterwards.
  static const unsigned message = KvRegisterWindowMessage("KestrovaRefreshPVXInfo");
  const CString notify = KvlWinApp::App()->GetProfileString(kPelPreferences, kNotifyKey, kNotifyDefault);
  if (notify == "0") {
    AfxMessageBox(AdmOlapText(kAdmRestartServer), MB_OK);
    return;
  }
  // The analysis server's windows come later: the console's own hear it.
  for (QWidget* window : QApplication::topLevelWidgets()) KvPostMessage(window, message, 0, 0);
}
