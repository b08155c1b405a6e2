// KVRX32, the transfer editor. With --screenshot FILE it shows itself, saves
// a picture of the screen once it is up (the control-server dialog over the
// main frame), answers every window with Cancel (a message's text written to
// standard output, for whoever started it) and ends.
#include "CTransferApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

// Long enough for the splash window to have gone.
constexpr int kPictureDelayMs = 3500;
constexpr int kCloseDelayMs = 200;

void CloseWindows() {
  QTimer::singleShot(kCloseDelayMs, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        std::printf("%s\n", box->text().toUtf8().constData());
        std::fflush(stdout);
      }
      modal->close();
      CloseWindows();
      return;
    }
    if (QWidget* main = CTransferApp::App()->m_pMainWnd) main->close();
  });
}

void TakePicture(const QString& file) {
  QTimer::singleShot(kPictureDelayMs, [file] {
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    CloseWindows();
  });
}

}  // namespace

int main(int argc, char** argv) {
  CTransferApp app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) TakePicture(QString::fromLocal8Bit(argv[2]));
  if (!app.InitInstance()) return app.ExitInstance();
  app.exec();
  return app.ExitInstance();
}
