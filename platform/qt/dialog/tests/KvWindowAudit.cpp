// The window audit, linked into every test program that links Qt Widgets:
// each window a test shows is checked for labels without their controls,
// fields without a name (a label, a titled group box or an accessible name),
// an access key serving two controls or two entries of one menu, and a Tab
// stop whose focus goes to a hidden control. A window is checked when shown,
// when it or a page of it is hidden, and at each test's end; the run fails at
// its end with each fault once. KV_WINDOW_PICTURES names a folder for a
// picture of each window.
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

#include <functional>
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

// Tab stops at a control whose focus goes to its proxy (unless the proxy
// holds it, as a list holds its viewport); a hidden proxy takes no focus, so
// Tab never leaves that stop.
const QWidget* HiddenFocusProxy(const QWidget* widget, const std::function<bool(const QWidget*)>& shown) {
  const QWidget* proxy = widget->focusProxy();
  if (proxy == nullptr || !widget->isEnabled()) return nullptr;
  while (proxy->focusProxy() != nullptr) proxy = proxy->focusProxy();
  const bool takesTab = (proxy->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
  return takesTab && !proxy->isAncestorOf(widget) && !shown(proxy) ? proxy : nullptr;
}

// Qt's own dialogs (file, print, message boxes) are not the suite's to mend.
bool IsQtsOwn(const QWidget* window) {
  for (const char* name : {"QFileDialog", "QPrintDialog", "QPrintPreviewDialog", "QPageSetupDialog", "QMessageBox",
                           "QColorDialog", "QFontDialog", "QInputDialog", "QProgressDialog"})
    if (window->metaObject()->className() == QByteArray(name)) return true;
  return false;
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

// Whether the window shows the widget; with a page being hidden, whether
// it showed the widget with that page (and none of the page's neighbours).
std::function<bool(const QWidget*)> ShownIn(QWidget* window, QWidget* page) {
  return [window, page](const QWidget* widget) {
    if (page == nullptr) return widget->isVisibleTo(window);
    if (page->isAncestorOf(widget)) return widget->isVisibleTo(page);
    return !page->parentWidget()->isAncestorOf(widget) && widget->isVisibleTo(window);
  };
}

// A titled group box around one field names it, as a label would.
bool NamedByGroup(const QWidget* field) {
  for (const QWidget* up = field->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget())
    if (auto* group = qobject_cast<const QGroupBox*>(up)) {
      int fields = 0;
      for (const QWidget* inside : group->findChildren<QWidget*>()) fields += IsField(inside) ? 1 : 0;
      return fields == 1 && !group->title().isEmpty();
    }
  return false;
}

void CheckKeysAndLabels(QWidget* window, const QList<QWidget*>& shown) {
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
    if (texts.size() > 1) Fault(window, QString("Alt+") + key.toUpper() + " for " + texts.join(", "));
  for (const QWidget* widget : shown)
    if (IsField(widget) && !labelled.count(widget) && widget->accessibleName().isEmpty() && !NamedByGroup(widget))
      Fault(window, QString("field without a label: ") + widget->metaObject()->className() + " " +
                        widget->objectName());
}

void Check(QWidget* window, QWidget* page = nullptr) {
  if (IsQtsOwn(window)) return;
  if (auto* menu = qobject_cast<QMenu*>(window)) CheckMenu(window, menu->title(), menu->actions());
  if (auto* main = qobject_cast<QMainWindow*>(window); main != nullptr && main->menuWidget() != nullptr)
    if (auto* bar = qobject_cast<QMenuBar*>(main->menuWidget())) CheckMenu(window, "menu bar", bar->actions());
  const auto shownIn = ShownIn(window, page);
  QList<QWidget*> shown;
  // A dialog opened over this window is a window of its own, checked when it shows.
  for (QWidget* widget : window->findChildren<QWidget*>())
    if (widget->window() == window && shownIn(widget)) shown << widget;
  CheckKeysAndLabels(window, shown);
  for (const QWidget* widget : shown)
    if (const QWidget* proxy = HiddenFocusProxy(widget, shownIn))
      Fault(window, QString("Tab stops at ") + widget->metaObject()->className() + " " + widget->objectName() +
                        ", whose focus goes to the hidden " + proxy->metaObject()->className());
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
