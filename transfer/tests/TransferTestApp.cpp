/*
 * Gives the tests one shared application and the means to drive its blocking windows without a
 * user. Message boxes are diverted to a handler that stores their text and answers from a queue,
 * while other modal windows are met by a polling timer that runs a test's action inside their
 * event loop. The stored texts and queued answers are globals, so they carry over from one test to
 * the next until taken or replaced. Answers and actions have to be set up before the call that
 * opens the window, because that call blocks.
 */
#include "TransferTestApp.h"

#include "AnalysisServices.h"

#include <KvTranslation.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>

namespace {

std::vector<QString> g_messages;
std::deque<int> g_answers;

// Answers are used front first and returned without regard to the box's buttons. With the queue
// empty, the low four bits of type pick the default: a Yes/No box with a question icon has type
// 0x24, which masks to 4, MB_YESNO, and so gets IDYES.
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
    // Static because Qt needs the argument count and array to stay valid as long as the
    // application object.
    static int argc = 1;
    static char name[] = "KVRX32_tests";
    static char* argv[] = {name, nullptr};
    auto* made = new CTransferApp(argc, argv);
    made->m_bSplashEnabled = FALSE;
    return made;
  }();
  // Outside the initializer, so each call puts the handler back even if a test has replaced it.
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

// Call this before opening the window. The timer first waits for a suitable window, then acts
// once, then watches until that window has gone. The state is shared through pointers because the
// lambda's own copies are const.
void WhenModal(QWidget* over, std::function<void(QWidget* window)> action) {
  auto* timer = new QTimer;
  auto answered = std::make_shared<QPointer<QWidget>>();
  auto since = std::make_shared<QElapsedTimer>();
  QObject::connect(timer, &QTimer::timeout, [timer, action, over, answered, since] {
    QWidget* window = QApplication::activeModalWidget();
    if (since->isValid()) {
      // Answered: done once no window is up or it is gone; failed when it stays up.
      const bool stillUp = !answered->isNull() && window == answered->data();
      // If another modal window covers the answered one, neither case applies and the polling goes
      // on. The QPointer turns null when the answered window is destroyed, so its address is never
      // followed after that.
      if (stillUp ? OutlivedItsAnswer(window, *since) : window == nullptr || answered->isNull()) {
        timer->stop();
        timer->deleteLater();
      }
      return;
    }
    // Mouse clicks reach a window only once the platform shows it.
    if (window == nullptr || window == over || window->windowHandle() == nullptr ||
        !window->windowHandle()->isExposed())
      return;
    *answered = window;
    // Started before the action, which may itself close or delete the window. A valid timer is
    // also the mark that keeps later ticks from running the action again.
    since->start();
    action(window);
  });
  timer->start(10);
}

bool OutlivedItsAnswer(QWidget* window, const QElapsedTimer& since) {
  if (since.elapsed() < kAnsweredWindowBound) return false;
  ADD_FAILURE() << "the window \"" << window->windowTitle().toStdString() << "\" stayed open after its answer";
  // Ending the dialog lets the blocked DoModal return, so the test program can go on after the
  // failure.
  if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->done(IDCANCEL);
  else window->close();
  return true;
}

std::string MakeTestFolder(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  // mkdtemp writes the final name over the X characters in pattern itself. An empty result means
  // that the folder could not be made.
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

std::string ServicesFolder(const char* module) {
  const std::string folder = MakeTestFolder("kvrx32-services");
  // A link keeps its target as written, so module should be an absolute path; a relative one would
  // be looked up from the new folder. A failure throws.
  std::filesystem::create_symlink(module, folder + "/KVMDLR32.so");
  return folder;
}

std::vector<QString> TakeMessages() { return std::exchange(g_messages, {}); }

// Replaces answers left over from before instead of adding to them, so an empty list brings back
// the defaults.
void AnswerMessages(std::vector<int> answers) { g_answers.assign(answers.begin(), answers.end()); }
