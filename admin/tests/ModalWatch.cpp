// Linked into a test program: a modal window that stays the active one for a
// minute is taken for a test stuck in it (a step failed before closing it),
// so it is rejected and the test fails, and the run goes on.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kModalBoundMs = 60000;

class ModalWatch : public QObject {
public:
  explicit ModalWatch(QObject* parent) : QObject(parent) {
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
    m_timer.start(250);
  }

private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != m_modal) {
      m_modal = modal;
      m_since.start();
      return;
    }
    if (modal == nullptr || m_since.elapsed() < kModalBoundMs) return;
    ADD_FAILURE() << "a modal window stayed open " << kModalBoundMs / 1000 << " s: "
                  << modal->metaObject()->className() << " \"" << modal->windowTitle().toStdString() << "\"";
    m_since.start();
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }

  QTimer m_timer;
  QPointer<QWidget> m_modal;
  QElapsedTimer m_since;
};

// Watches from the moment the test's application is made.
void StartModalWatch() { new ModalWatch(qApp); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartModalWatch)
