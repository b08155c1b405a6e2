// Linked into every test program that links Qt Widgets (kv_add_gtest adds
// it), this checks every window the program's tests show: a label with an
// access key must have its control, every field (an edit, a combo box, a
// spin box) its label, no access key may serve two controls of one window or
// two entries of one menu, and Tab must not stop at a control whose focus
// goes to a hidden one (it would stay there). A window is checked once its showing is
// done, again as it or one of its pages is hidden and at each test's end, so
// that a window opened and closed without the event loop turning is checked
// too. The run fails at its end with each fault once. With KV_WINDOW_PICTURES
// naming a folder, a picture of each window is saved there, to be looked at.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextEdit>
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
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  return {};
}

QString WindowName(const QWidget* window) {
  return QString::fromLatin1(window->metaObject()->className()) + " \"" + window->windowTitle() + "\"";
}

// An edit inside a combo box, a spin box or a list's cell belongs to that control.
bool InsideCompound(const QWidget* widget) {
  for (const QWidget* up = widget->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget())
    if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
        qobject_cast<const QAbstractItemView*>(up))
      return true;
  return false;
}

// A control the user types or chooses a value in.
bool IsField(const QWidget* widget) {
  if (InsideCompound(widget)) return false;
  if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return !edit->isReadOnly();
  if (auto* text = qobject_cast<const QPlainTextEdit*>(widget)) return !text->isReadOnly();
  if (auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
  return false;
}

// Tab stops at a control whose focus goes to its proxy; a hidden proxy takes
// no focus, so Tab never leaves that stop.
const QWidget* HiddenFocusProxy(const QWidget* widget, const QWidget* window) {
  const QWidget* proxy = widget->focusProxy();
  if (proxy == nullptr || !widget->isEnabled()) return nullptr;
  while (proxy->focusProxy() != nullptr) proxy = proxy->focusProxy();
  const bool takesTab = (proxy->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
  return takesTab && !proxy->isVisibleTo(window) ? proxy : nullptr;
}

// The faults found so far, each once; they outlive any one application object.
std::set<std::string>& Faults() {
  static std::set<std::string> faults;
  return faults;
}

void Fault(const QWidget* window, const QString& text) {
  Faults().insert((WindowName(window) + ": " + text).toStdString());
}

// Each access key of one menu (and of the menus it opens) serves one entry.
void CheckMenu(const QWidget* window, const QString& name, const QList<QAction*>& actions) {
  std::map<QChar, QStringList> owners;
  for (QAction* action : actions) {
    if (action->isSeparator() || !action->isVisible()) continue;
    const QChar key = AccessKey(action->text());
    if (!key.isNull()) owners[key] << action->text();
    if (QMenu* sub = action->menu()) CheckMenu(window, action->text(), sub->actions());
  }
  for (const auto& [key, texts] : owners)
    if (texts.size() > 1) Fault(window, name + ": Alt+" + key.toUpper() + " for " + texts.join(", "));
}

// The window's controls shown to the user; with a page being hidden, that
// page's as they were shown.
QList<QWidget*> ShownControls(QWidget* window, QWidget* page) {
  QList<QWidget*> shown;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    // A dialog opened over this window is a window of its own, checked when it shows.
    if (widget->window() != window) continue;
    const bool inPage = page != nullptr && page->isAncestorOf(widget);
    if (inPage ? widget->isVisibleTo(page) : widget->isVisibleTo(window)) shown << widget;
  }
  return shown;
}

void Check(QWidget* window, QWidget* page = nullptr) {
  if (auto* menu = qobject_cast<QMenu*>(window)) CheckMenu(window, menu->title(), menu->actions());
  if (auto* main = qobject_cast<QMainWindow*>(window); main != nullptr && main->menuWidget() != nullptr)
    if (auto* bar = qobject_cast<QMenuBar*>(main->menuWidget())) CheckMenu(window, "menu bar", bar->actions());
  const QList<QWidget*> shown = ShownControls(window, page);
  std::map<QChar, QStringList> owners;
  std::set<const QWidget*> labelled;
  for (const QWidget* widget : shown) {
    auto* label = qobject_cast<const QLabel*>(widget);
    if (label != nullptr && label->buddy() != nullptr) labelled.insert(label->buddy());
    const QString text = KeyText(widget);
    const QChar key = AccessKey(text);
    if (key.isNull()) continue;
    owners[key] << text;
    if (label != nullptr && label->buddy() == nullptr) Fault(window, "label without its control: " + text);
  }
  for (const auto& [key, texts] : owners)
    if (texts.size() > 1) Fault(window, "Alt+" + key.toUpper() + " for " + texts.join(", "));
  for (const QWidget* widget : shown)
    if (const QWidget* proxy = HiddenFocusProxy(widget, window))
      Fault(window, QString("Tab stops at ") + widget->metaObject()->className() + " " + widget->objectName() +
                        ", whose focus goes to the hidden " + proxy->metaObject()->className());
  for (const QWidget* widget : shown)
    if (IsField(widget) && !labelled.count(widget))
      Fault(window, QString("field without a label: ") + widget->metaObject()->className() + " " +
                        widget->objectName());
}

void SavePicture(QWidget* window) {
  const QString folder = qEnvironmentVariable("KV_WINDOW_PICTURES");
  if (folder.isEmpty()) return;
  QString name = WindowName(window);
  name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
  window->grab().save(folder + "/" + name + ".png");
}

bool IsPage(const QWidget* widget) { return qobject_cast<const QStackedWidget*>(widget->parentWidget()) != nullptr; }

class Audit : public QObject {
public:
  explicit Audit(QObject* parent) : QObject(parent) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show) {
      // A window is looked at once its showing (and a sheet's page change) is done.
      QPointer<QWidget> window = widget->window();
      QTimer::singleShot(0, this, [window] {
        if (window == nullptr || !window->isVisible()) return;
        SavePicture(window);
        Check(window);
      });
    } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
      if (widget->isWindow())
        Check(widget);
      else if (IsPage(widget))
        Check(widget->window(), widget);
    }
    return false;
  }
};

// The audit watches each application object from its start.
void Install() {
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new Audit(app));
}
Q_COREAPP_STARTUP_FUNCTION(Install)

class Listener : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible()) Check(window);
  }
};

class Environment : public testing::Environment {
  void SetUp() override { testing::UnitTest::GetInstance()->listeners().Append(new Listener); }
  void TearDown() override {
    for (const std::string& fault : Faults()) ADD_FAILURE() << fault;
  }
};

const auto* const g_environment = testing::AddGlobalTestEnvironment(new Environment);

}  // namespace
