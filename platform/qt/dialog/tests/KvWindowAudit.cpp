// Linked into a test program, this checks every window the program's tests
// show: a label with an access key must have its control, and no access key
// may serve two controls of one window. The run fails at its end with each
// fault once. With KV_WINDOW_PICTURES naming a folder, a picture of each
// window is saved there, to be looked at.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

QChar AccessKey(QString text) {
  text.replace("&&", QString());
  const qsizetype at = text.indexOf('&');
  return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
}

QString KeyText(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget))
    return label->textFormat() == Qt::PlainText ? QString() : label->text();  // plain text has no access key
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  return {};
}

QString WindowName(const QWidget* window) {
  return QString::fromLatin1(window->metaObject()->className()) + " \"" + window->windowTitle() + "\"";
}

class Audit : public QObject {
public:
  std::set<std::string> faults;

  void Check(QWidget* window) {
    SavePicture(window);
    std::map<QChar, QStringList> owners;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
      // A dialog opened over this window is a window of its own, checked when it shows.
      if (!widget->isVisibleTo(window) || widget->window() != window) continue;
      const QString text = KeyText(widget);
      const QChar key = AccessKey(text);
      if (key.isNull()) continue;
      owners[key] << text;
      auto* label = qobject_cast<const QLabel*>(widget);
      if (label != nullptr && label->buddy() == nullptr)
        faults.insert((WindowName(window) + ": label without its control: " + text).toStdString());
    }
    for (const auto& [key, texts] : owners)
      if (texts.size() > 1)
        faults.insert((WindowName(window) + ": Alt+" + key.toUpper() + " for " + texts.join(", ")).toStdString());
  }

  void SavePicture(QWidget* window) {
    const QString folder = qEnvironmentVariable("KV_WINDOW_PICTURES");
    if (folder.isEmpty()) return;
    QString name = WindowName(window);
    name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    window->grab().save(folder + "/" + name + ".png");
  }

protected:
  // A window is looked at once its showing (and a sheet's page change) is done.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      QPointer<QWidget> window = static_cast<QWidget*>(watched)->window();
      QTimer::singleShot(0, this, [this, window] {
        if (window != nullptr && window->isVisible()) Check(window);
      });
    }
    return false;
  }
};

Audit* g_audit = nullptr;

class Listener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    if (g_audit == nullptr && qApp != nullptr) {
      g_audit = new Audit;
      qApp->installEventFilter(g_audit);
    }
  }
};

class Environment : public testing::Environment {
  void SetUp() override { testing::UnitTest::GetInstance()->listeners().Append(new Listener); }
  void TearDown() override {
    if (g_audit == nullptr) return;
    for (const std::string& fault : g_audit->faults) ADD_FAILURE() << fault;
  }
};

const auto* const g_environment = testing::AddGlobalTestEnvironment(new Environment);

}  // namespace
