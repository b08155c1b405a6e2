// Configure data source: the driver's setup of a data source through the
// ODBC installer, or on the root the ODBC administrator program the profile
// names (started with its arguments, never through a shell); without one
// the setup that adds a data source of the suite's driver.
#include "CAdmExplorerFrame.h"

#include "PelProfile.h"
#include "PelTexts.h"

#include <KvlDatasourceListItem.h>
#include <KvResourceModule.h>
#include <KvlWinApp.h>

#include <QProcess>

#include <odbcinst.h>

#include <string>

namespace {

// Shows the installer's own message of a failed call.
void ShowInstallerError() {
  DWORD code = 0;
  char text[SQL_MAX_MESSAGE_LENGTH] = {};
  WORD length = 0;
  if (SQLInstallerError(1, &code, text, sizeof text, &length) == SQL_NO_DATA) return;
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

void StartAdministrator(const CString& command) {
  QStringList arguments = QProcess::splitCommand(QString::fromUtf8(static_cast<const char*>(command)));
  if (arguments.isEmpty()) return;
  const QString program = arguments.takeFirst();
  if (!QProcess::startDetached(program, arguments)) {
    CString text;
    text.Format(KvResources::LoadString(kPelProgramNotStarted).toUtf8().constData(),
                program.toUtf8().constData());
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
  }
}

}  // namespace

void CAdmExplorerFrame::OnConfigureDatasource() {
  KvlListItemArray items;
  GetSelectedItems(items);
  if (items.GetSize() != 1) return;
  auto* window = reinterpret_cast<HWND>(static_cast<QWidget*>(this));
  if (items[0] == m_root.get()) {
    const CString command = PelGetOdbcAdministrator();
    if (!command.IsEmpty()) {
      StartAdministrator(command);
      return;
    }
    if (!SQLConfigDataSource(window, ODBC_ADD_DSN, "Kestrova ODBC", "")) ShowInstallerError();
    return;
  }
  auto* source = dynamic_cast<KvlDatasourceListItem*>(items[0]);
  if (source == nullptr) return;
  // One attribute pair, ended by an empty one: the name goes as it is.
  std::string attributes = "DSN=";
  attributes += static_cast<const char*>(source->GetDatasourceName());
  attributes.push_back('\0');
  attributes.push_back('\0');
  if (!SQLConfigDataSource(window, ODBC_CONFIG_DSN, source->GetDriver(), attributes.c_str())) ShowInstallerError();
}
