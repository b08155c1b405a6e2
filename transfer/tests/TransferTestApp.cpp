#include "TransferTestApp.h"

#include "AnalysisServices.h"

#include <KvTranslation.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

namespace {

std::vector<QString> g_messages;
std::deque<int> g_answers;

int Capture(LPCTSTR text, UINT type, UINT) {
  g_messages.push_back(QString::fromUtf8(text));
  if (!g_answers.empty()) {
    const int answer = g_answers.front();
    g_answers.pop_front();
    return answer;
  }
  return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

}  // namespace

CTransferApp* TransferTestApp() {
  static CTransferApp* app = [] {
    static int argc = 1;
    static char name[] = "KVRX32_tests";
    static char* argv[] = {name, nullptr};
    auto* made = new CTransferApp(argc, argv);
    made->m_bSplashEnabled = FALSE;
    return made;
  }();
  KvSetMessageBoxHandler(&Capture);
  return app;
}

CTransferApp* TransferTestAppWithTexts() {
  CTransferApp* app = TransferTestApp();
  // A start-up test's exit frees the library.
  if (KvTranslation::GetResourceHandle() == nullptr) {
    EXPECT_EQ(KvTranslation::SetResourceHandle("D"), 0);
  }
  app->SetRegistryKey("Kestrova");
  app->SetProfileName("Ferrant");
  return app;
}

QStringList Entries(const QComboBox& box) {
  QStringList entries;
  for (int i = 0; i < box.count(); ++i) entries << box.itemText(i);
  return entries;
}

void SaveWindowPicture(QWidget* window, const char* name) {
  const QString folder = qEnvironmentVariable("KV_WINDOW_PICTURES");
  if (!folder.isEmpty()) window->grab().save(folder + "/" + name + ".png");
}

void WhenModal(std::function<void(QWidget* window)> action) { WhenModal(nullptr, std::move(action)); }

void WhenModal(QWidget* over, std::function<void(QWidget* window)> action) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action, over] {
    QWidget* window = QApplication::activeModalWidget();
    // Mouse clicks reach a window only once the platform shows it.
    if (window == nullptr || window == over || window->windowHandle() == nullptr ||
        !window->windowHandle()->isExposed())
      return;
    timer->stop();
    timer->deleteLater();
    action(window);
  });
  timer->start(10);
}

std::string MakeTestFolder(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

std::string ServicesFolder(const char* module) {
  const std::string folder = MakeTestFolder("kvrx32-services");
  std::filesystem::create_symlink(module, folder + "/KVMDLR32.so");
  return folder;
}

std::vector<QString> TakeMessages() { return std::exchange(g_messages, {}); }

void AnswerMessages(std::vector<int> answers) { g_answers.assign(answers.begin(), answers.end()); }
