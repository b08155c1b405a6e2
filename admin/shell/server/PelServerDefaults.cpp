/*
 * Turns the server's text variables into the 0 or 1 flags of the server options, and changed flags
 * back into commands and SET statements. Reading needs a data source the caller has already
 * attached; applying attaches and releases one itself. The applier compares the wanted flags with
 * the server values it was built with and builds text for the differences alone. Its statements
 * run one after another, and the first refusal ends the run without undoing the earlier ones, so a
 * caller has to read the server again after a failure.
 */
#include "PelServerDefaults.h"

#include "PelMessageListDlg.h"

#include <KvResourceModule.h>
#include <KvQtString.h>
#include <KvlStringFunctions.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr UINT kMessagesCaption = 3029;
constexpr UINT kSaved = 15005;

// A variable that exists but holds nothing except trailing blanks counts as absent, so callers
// fall back to their default for it too.
CString Variable(KvlDatasource& datasource, const char* name, bool& present) {
  CString value;
  present = datasource.GetVariable(name, value) != 0;
  value.TrimRight();
  present = present && !value.IsEmpty();
  return value;
}

// Text that is no number gives the default as well; value is not returned then, because a failed
// conversion may have changed it.
long Number(KvlDatasource& datasource, const char* name, long absent) {
  bool present = false;
  const CString text = Variable(datasource, name, present);
  long value = absent;
  return present && KvlStringGetNumeric(text, value) ? value : absent;
}

}  // namespace

bool PelIsSystemName(const CString& name) {
  if (name.IsEmpty() || name.GetLength() > 10) return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    // The cast matters: isalnum is undefined for a negative char, which a letter outside ASCII can
    // be.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c) && std::strchr("_#@$", c) == nullptr) return false;
  }
  return true;
}

void PelReadServerDefaults(KvlDatasource& datasource, PelServerSettings& settings, PelServerInfo& info) {
  bool present = false;
  info.hostVersion = Variable(datasource, "HOSTVERSION", present);
  double version = 0;
  // A missing or unreadable version becomes 0, which fails the 6.0 test below, so the all-object
  // flag is then 0 without its variable being asked for.
  info.hostVersionNumber = present && KvlStringGetNumeric(info.hostVersion, version) ? version : 0;
  settings.enforceAllObject = info.hostVersionNumber >= 6.0 ? (Number(datasource, "ENF_KVSEC_ALLOBJ", 0) != 0) : 0;
  settings.libraryAuthority = Number(datasource, "DEFAULT_LIB_AUTHORITY", 0) != 0 ? 1 : 0;
  // This variable runs the other way round from the library one: 1 on the server gives flag 0, and
  // 0 gives flag 1 (*EXCLUDE). A missing one is taken as 1, so it gives flag 0.
  settings.fileAuthority = Number(datasource, "DEFAULT_FILE_AUTHORITY", 1) == 1 ? 0 : 1;
  const CString access = Variable(datasource, "LIBRARY_ACCESS", present);
  settings.libraryAccess = present && access != "*ALL" ? 1 : 0;
  settings.clearByOwner = Number(datasource, "CLEAR_BATCH_BY_OWNER_ONLY", 0) != 0 ? 1 : 0;
  settings.clearForGroup = Number(datasource, "ALLOW_CLEAR_FOR_GROUP", 0) != 0 ? 1 : 0;
  info.libListEnv = Number(datasource, "LIB_LIST_ENV", 0);
  datasource.GetDatasourceName(info.datasourceName);
  datasource.GetHostLibrary(info.hostLibrary);
  info.hostLibrary.TrimRight();
  datasource.GetSystemValue("QSRLNBR", info.serialNumber);
  info.database = Variable(datasource, "DATABASE", present);
  info.dbmsVersion = Variable(datasource, "DBMSVER", present);
  datasource.GetSystemValue("QLANGID", info.languageId);
}

PelServerDefaultsApplier::PelServerDefaultsApplier(const KvlDatasource& datasource, const PelServerSettings& server)
    : m_datasource(datasource), m_server(server) {}

int PelServerDefaultsApplier::Apply(QWidget* parent, const PelServerSettings& values) {
  m_datasource.Attach();
  CString library;
  m_datasource.GetHostLibrary(library);
  library.TrimRight();
  std::vector<CString> statements;
  const bool command = values.libraryAuthority != m_server.libraryAuthority ||
                       values.fileAuthority != m_server.fileAuthority ||
                       values.enforceAllObject != m_server.enforceAllObject ||
                       values.libraryAccess != m_server.libraryAccess;
  // The library is written into the command text: only a system name goes.
  if (command && !PelIsSystemName(library)) {
    m_datasource.Release();
    AfxMessageBox(KvToCString(KvResources::LoadString(kPelNotSystemName).arg(KvToQString(library))), MB_OK);
    return 0;
  }
  // One command carries these three settings, with a parameter for each that changed. If the
  // library authority alone goes to 1 in library MYLIB, the text is {CALL
  // SP_EXECUTE_COMMAND('MYLIB/CHGSRVRDFT  DFTLIBAUT(*EXCLUDE) ')}.
  if (values.libraryAuthority != m_server.libraryAuthority || values.fileAuthority != m_server.fileAuthority ||
      values.enforceAllObject != m_server.enforceAllObject) {
    CString text = "{CALL SP_EXECUTE_COMMAND('" + library + "/CHGSRVRDFT ";
    if (values.libraryAuthority != m_server.libraryAuthority)
      text += CString(" DFTLIBAUT(") + (values.libraryAuthority == 1 ? "*EXCLUDE" : "*ALL") + ")";
    if (values.fileAuthority != m_server.fileAuthority)
      text += CString(" DFTFILAUT(") + (values.fileAuthority == 1 ? "*EXCLUDE" : "*ALL") + ")";
    if (values.enforceAllObject != m_server.enforceAllObject)
      text += CString(" ENFKVALL(") + (values.enforceAllObject == 1 ? "*YES" : "*NO") + ")";
    statements.push_back(text + " ')} ");
  }
  if (values.libraryAccess != m_server.libraryAccess)
    statements.push_back("{CALL SP_EXECUTE_COMMAND('" + library + "/SETLIBACC LIBACC( " +
                         (values.libraryAccess == 1 ? "*LIBL)" : "*ALL)") + "')}");
  if (values.clearByOwner != m_server.clearByOwner)
    statements.push_back(CString("SET CLEAR_BATCH_BY_OWNER_ONLY = ") + (values.clearByOwner == 1 ? "1" : "0"));
  if (values.clearForGroup != m_server.clearForGroup)
    statements.push_back(CString("SET ALLOW_CLEAR_FOR_GROUP = ") + (values.clearForGroup == 1 ? "1" : "0"));
  if (values.cacheUsage != m_server.cacheUsage)
    statements.push_back(CString("SET JDE_CACHE_USAGE = ") + (values.cacheUsage == 1 ? "1" : "0"));
  int result = 1;
  CStringArray errors;
  for (const CString& statement : statements) {
    if (m_datasource.ExecuteSQL(statement)) continue;
    result = 0;
    // The messages belong to the data source, so they are copied before it is released and the
    // list is shown.
    const CStringArray& refused = m_datasource.GetErrors();
    for (int i = 0; i < refused.GetSize(); ++i) errors.Add(refused[i]);
    break;
  }
  m_datasource.Release();
  if (errors.GetSize() > 0) {
    PelMessageListDlg list(&errors, KvToCString(KvResources::LoadString(kMessagesCaption)), parent);
    list.DoModal();
  }
  if (result == 1) AfxMessageBox(kSaved, MB_OK);
  return result;
}
