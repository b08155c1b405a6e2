#pragma once
// One console per user: the first start listens on a local socket in the
// user's own folder; a later start of the same user asks it to come forward
// and ends. Nobody else's console is reached, and nobody else reaches ours.
#include "PelExport.h"

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

class PEL_EXPORT PelSingleInstance : public QObject {
public:
  // key: the main frames' window class, which names the socket.
  explicit PelSingleInstance(const QString& key, QObject* parent = nullptr);
  ~PelSingleInstance() override;

  // True when a console of this user is running and was asked to come forward.
  bool RaiseRunning();
  // Serves later starts: each request of this user calls raise. False when
  // the socket cannot be made.
  bool Listen(std::function<void()> raise);
  // The socket: "<key>-<uid>" in the user's runtime folder (else the user's
  // state folder), which is the user's alone.
  QString SocketPath() const;

private:
  void OnConnection();

  QString m_key;
  QLocalServer* m_server = nullptr;
  std::function<void()> m_raise;
};
