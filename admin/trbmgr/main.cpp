// TRBMGR, the administration console. With --screenshot FILE it shows
// itself, saves a picture of the screen once it is up, and ends.
#include "CTrbConsoleApp.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace {

// Long enough for the splash window to have gone.
constexpr int kPictureDelayMs = 3500;

// Saves the screen; a dialog still open is closed and the picture taken again.
void TakePicture(const QString& file) {
  QTimer::singleShot(kPictureDelayMs, [file] {
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->close();
      TakePicture(file);
      return;
    }
    QApplication::quit();
  });
}

}  // namespace

int main(int argc, char** argv) {
  CTrbConsoleApp app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) TakePicture(QString::fromLocal8Bit(argv[2]));
  if (!app.InitInstance()) return app.ExitInstance();
  app.exec();
  return app.ExitInstance();
}
