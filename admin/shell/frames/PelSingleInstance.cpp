/*
 * Finds a running console through a Unix socket and has it come forward, or serves that socket
 * itself. A start calls RaiseRunning first and Listen only when that returns false, because Listen
 * removes this user's existing socket file and would cut off a live console. Both sides derive the
 * same path from the key and the user id, and the listener checks each peer's user id before it
 * obeys a request.
 */
#include "PelSingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kRaise[] = "raise\n";
constexpr int kAnswerMs = 2000;

// A folder that only this user can enter.
bool IsPrivateFolder(const QString& folder) {
  struct stat info{};
  // The mask 077 covers group and others, so a folder with mode 0750 is refused and the state
  // folder is used instead.
  return !folder.isEmpty() && stat(folder.toLocal8Bit().constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

QString PrivateFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (IsPrivateFolder(runtime)) return runtime;
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty()) state = QDir::homePath() + "/.local/state";
  const QString folder = state + "/kestrova";
  QDir().mkpath(folder);
  chmod(folder.toLocal8Bit().constData(), 0700);
  return folder;
}

// The socket file exists as a socket of this user.
bool IsOwnSocket(const QString& path) {
  struct stat info{};
  // lstat looks at the entry itself, so a symbolic link to a socket does not pass.
  return lstat(path.toLocal8Bit().constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid();
}

bool PeerIsThisUser(QLocalSocket* socket) {
  struct ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == getuid();
}

}  // namespace

PelSingleInstance::PelSingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

PelSingleInstance::~PelSingleInstance() = default;

QString PelSingleInstance::SocketPath() const {
  return PrivateFolder() + '/' + m_key + '-' + QString::number(getuid());
}

bool PelSingleInstance::RaiseRunning() {
  const QString path = SocketPath();
  if (!IsOwnSocket(path)) return false;
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kAnswerMs)) return false;
  // A console answered: whether or not it comes forward in time, it runs.
  socket.write(kRaise);
  // The reply is waited for but not read, and each wait lasts at most two seconds, so a busy
  // console delays this start without changing the result.
  if (socket.waitForBytesWritten(kAnswerMs)) socket.waitForReadyRead(kAnswerMs);
  return true;
}

bool PelSingleInstance::Listen(std::function<void()> raise) {
  m_raise = std::move(raise);
  const QString path = SocketPath();
  // A socket left by a console that ended without closing it answers nobody.
  if (IsOwnSocket(path)) QLocalServer::removeServer(path);
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(path)) return false;
  connect(m_server, &QLocalServer::newConnection, this, [this] { OnConnection(); });
  return true;
}

void PelSingleInstance::OnConnection() {
  // One signal can stand for several waiting connections, so the queue is emptied.
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    // Connected before the user check, so that a refused socket is deleted as well.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(socket)) {
      socket->disconnectFromServer();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->readAll().startsWith("raise")) return;
      if (m_raise) m_raise();
      socket->write("ok\n");
      socket->flush();
    });
  }
}
