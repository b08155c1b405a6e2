// Linked into a test program, this fails the running test on every warning
// or error Qt reports. Two notices of the environment, not of the program,
// pass: the offscreen platform's lack of size hints and a session without a
// runtime folder.
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

bool EnvironmentNotice(const QString& message) {
  return message.startsWith("This plugin does not support") || message.startsWith("QStandardPaths: XDG_RUNTIME_DIR");
}

void FailOnWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg || EnvironmentNotice(message)) return;
  ADD_FAILURE() << "Qt: " << message.toStdString();
}

class QtWarningGuard : public ::testing::Environment {
public:
  void SetUp() override { qInstallMessageHandler(&FailOnWarnings); }
  void TearDown() override { qInstallMessageHandler(nullptr); }
};

[[maybe_unused]] ::testing::Environment* const g_guard = ::testing::AddGlobalTestEnvironment(new QtWarningGuard);

}  // namespace
