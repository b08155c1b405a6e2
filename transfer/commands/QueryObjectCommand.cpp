// The Import Query Object command: a new definition on the servers the user
// chooses whose source statement is a query object of the host.
#include "CTransferApp.h"

#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "DocumentStatus.h"
#include "FrameCommands.h"

#include <DulDataSource.h>
#include <DulSelectStatement.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>
#include <KvlDataSourcePage.h>
#include <KvlDialogAttributes.h>
#include <KvlImportQueryObjectDialog.h>

// The new definition is made before the dialog opens because the dialog edits its select
// statement. So only a cancelled dialog has a definition to discard; the earlier returns leave
// before one exists.
void CTransferApp::ImportQueryObject() {
  if (!EnsureControlServer()) return;
  CString source, target;
  if (!ChooseServers(source, target)) return;
  CTransferDoc* document = NewDefinitionOn(source, target);
  if (document == nullptr) return;
  KvlDialogAttributes attributes;
  KvlImportQueryObjectDialog dialog(attributes, document->Select(), KvWnd(m_pMainWnd));
  if (dialog.DoModal() != IDOK) return DiscardDefinition(document);
  {
    BusyFrame busy;
    // The data source is set on a copy, which is then written back as the source statement; a
    // document without a source data source passes an empty name.
    DulSelectStatement copy(document->Select());
    CString name = document->SourceDataSource() != nullptr ? document->SourceDataSource()->DataSourceName() : "";
    KvlDataSourcePage::SetDataSource(attributes, copy, name, KvWnd(m_pMainWnd));
    document->CopySourceStatement(copy);
    document->BuildDescription(TRUE);
    ShowReady();
  }
  // The target table command is posted after the block that holds the busy frame has ended, and
  // needs a target server and at least one target column.
  if (document->TargetDataSource() != nullptr && document->GetDefinition()->m_colsTarget.GetSize() > 0)
    KvPostMessage(m_pMainWnd, KV_WM_COMMAND, ID_TARGET_TABLE);
}
