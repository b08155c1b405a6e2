#include "QueryProgram.h"
#include "QueryProgramTexts.h"
#include "TransferTexts.h"

#include <DulDde.h>
#include <DulDdeConversation.h>
#include <KvProfile.h>
#include <mfc/KvHooks.h>

#include <QProcess>
#include <QWidget>

#include <signal.h>

#include <chrono>

namespace {

constexpr UINT kUnableToOpen = 198;
constexpr UINT kNotInstalled = 61447;
constexpr UINT kTooLong = 61520;
constexpr long kLongestStatement = 25600;
constexpr char kServerSwitch[] = "/OPSERVER";
// As long as the Java bridge waits for the program's service.
constexpr auto kStartWait = std::chrono::seconds(30);
// How long a program this call started is given to close.
constexpr auto kCloseWait = std::chrono::seconds(5);

// The subkey of key whose name equals name without regard to case.
QString FindSubKey(const QString& key, const QString& name) {
  for (const QString& sub : KvRegistry::SubKeys(key))
    if (sub.compare(name, Qt::CaseInsensitive) == 0) return key + "/" + sub;
  return QString();
}

QString ClassValue(const QStringList& path) {
  QString key = "Software/Classes";
  for (const QString& part : path)
    if ((key = FindSubKey(key, part)).isEmpty()) return QString();
  return KvRegistry::GetString(key, "Default").trimmed();
}

// Starts the program (never through a shell) and waits for its service or its
// end; FALSE when nothing was started.
BOOL StartQueryProgram() {
  QStringList arguments = QProcess::splitCommand(KvToQString(QueryProgramCommandLine()));
  if (arguments.isEmpty()) return FALSE;
  const QString program = arguments.takeFirst();
  arguments << kServerSwitch;
  qint64 pid = 0;
  if (!QProcess::startDetached(program, arguments, QString(), &pid)) return FALSE;
  const auto until = std::chrono::steady_clock::now() + kStartWait;
  while (!KvDdeServiceAlive(kQueryService) && kill(static_cast<pid_t>(pid), 0) == 0 &&
         std::chrono::steady_clock::now() < until)
    DulDde::Dispatch(100);
  return TRUE;
}

// Asks the program this call started to close and waits for its service to
// go: a next call would otherwise reach the closing program, find no
// service to talk to and say the program is not installed.
void CloseStartedProgram() {
  if (!KvDdeServiceAlive(kQueryService) || !KvDdeRequestClose(kQueryService)) return;
  const auto until = std::chrono::steady_clock::now() + kCloseWait;
  while (KvDdeServiceAlive(kQueryService) && std::chrono::steady_clock::now() < until) DulDde::Dispatch(100);
}

CString Requested(DulDdeConversation& conversation, const char* item) {
  HDDEDATA data = nullptr;
  if (conversation.DdeRequest(data, item, CF_TEXT) != DulDdeConversation::kNone || data == nullptr) return CString();
  DWORD size = 0;
  const BYTE* bytes = DulDdeConversation::DdeAccessData(data, &size);
  const CString text = AnswerText(reinterpret_cast<const char*>(bytes), size);
  DulDdeConversation::DdeUnaccessData(data);
  DulDdeConversation::DdeFreeDataHandle(data);
  return text;
}

// Opens the file unless it is open; FALSE when the open command failed.
BOOL OpenInProgram(DulDdeConversation& system, const CString& path, BOOL& wasOpen) {
  const CString topics = Requested(system, kTopicsItem);
  wasOpen = TopicsNamePath(topics, static_cast<size_t>(topics.GetLength()), path);
  return wasOpen || system.DdeExecute(OpenCommand(path)) == DulDdeConversation::kNone;
}

CString AskStatement(const CString& path) {
  DulDdeConversation system;
  if (system.DdeConnect(kQueryService, kSystemTopic) != DulDdeConversation::kNone) {
    AfxMessageBox(TransferString(kNotInstalled), MB_OK | MB_ICONEXCLAMATION);
    return CString();
  }
  BOOL wasOpen = FALSE;
  const BOOL opened = OpenInProgram(system, path, wasOpen);
  system.DdeDisconnect();
  if (!opened) return CString();
  CString statement;
  DulDdeConversation document;
  if (document.DdeConnect(kQueryService, path) == DulDdeConversation::kNone) {
    statement = Requested(document, kStatementItem);
    document.DdeDisconnect();
  }
  if (!wasOpen && system.DdeConnect(kQueryService, kSystemTopic) == DulDdeConversation::kNone) {
    system.DdeExecute(CloseCommand(path));
    system.DdeDisconnect();
  }
  return statement;
}

}  // namespace

CString QueryProgramCommandLine() {
  const QString progId = ClassValue({"TALVERIN.Query", "CurVer"});
  if (progId.isEmpty()) return CString();
  return KvToCString(ClassValue({progId, "shell", "open", "command"}));
}

CString GetSqlFromQueryProgram(const CString& path, QWidget* window) {
  if (!CarriedAsTopic(path)) {
    CString text;
    text.Format(TransferString(kUnableToOpen), (LPCTSTR)path);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return CString();
  }
  DulDde dde(APPCMD_CLIENTONLY | APPCMD_FILTERINITS);
  const BOOL started = !KvDdeServiceAlive(kQueryService) && StartQueryProgram();
  if (window != nullptr) window->setEnabled(false);
  const CString statement = AskStatement(path);
  if (started) CloseStartedProgram();
  if (window != nullptr) window->setEnabled(true);
  return statement;
}

CString StatementFromQueryProgram(const CString& path, QWidget* window) {
  const CString statement = GetSqlFromQueryProgram(path, window);
  if (statement.GetLength() <= kLongestStatement) return statement;
  CString text;
  text.Format(TransferString(kTooLong), kLongestStatement);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  return CString();
}
