/*
 * Turns the MB_ flags of a Windows message box into a QMessageBox and the pressed button back into
 * an ID value. KvlMessageBox does the work with a list of button pairs that serves both
 * directions. KvlShowMessageBox fills in owner and caption from KvlMessageBoxPlace, or from the
 * application where that gives none, and passes on the rest.
 */
#include "KvlMessageBox.h"

#include <KvlMessageText.h>

#include <QApplication>
#include <QMessageBox>
#include <utility>
#include <vector>

int KvlMessageBox(QWidget* owner, const char* text, const char* caption, UINT type) {
  using Button = std::pair<QMessageBox::StandardButton, int>;
  // The order follows the Windows numbering of the buttons, which the default button index below
  // relies on; Qt arranges them on screen itself.
  std::vector<Button> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
      break;
    case MB_YESNOCANCEL: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    // Takes MB_OK and any type value not listed above.
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONASTERISK: icon = QMessageBox::Information; break;
    default: break;
  }
  QMessageBox box(icon, QString::fromUtf8(caption ? caption : ""), QString::fromUtf8(text ? text : ""),
                  QMessageBox::NoButton, owner);
  // Host errors and catalog names are shown as written, never as markup.
  box.setTextFormat(Qt::PlainText);
  QMessageBox::StandardButtons standard;
  for (const Button& b : buttons) standard |= b.first;
  box.setStandardButtons(standard);
  // The default button number sits in bits 8 to 11. MB_DEFBUTTON2 is 0x100 and gives index 1,
  // which is No in a MB_YESNO box.
  const int defaultIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
  // An index beyond the list, such as MB_DEFBUTTON3 with two buttons, is ignored and Qt picks the
  // default.
  if (defaultIndex < static_cast<int>(buttons.size())) box.setDefaultButton(buttons[defaultIndex].first);
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const Button& b : buttons)
    if (b.first == pressed) return b.second;
  // Closed without a button: the box's Cancel, or its only button.
  return buttons.size() == 1 ? buttons[0].second : IDCANCEL;
}

// The temporary holding the application name lives until the call returns, so its pointer stays
// valid while the box is open.
int KvlShowMessageBox(LPCTSTR text, UINT type, UINT /*helpId*/) {
  auto* owner = static_cast<QWidget*>(KvlMessageBoxPlace::Owner());
  const char* caption = KvlMessageBoxPlace::Caption();
  return KvlMessageBox(owner != nullptr ? owner : QApplication::activeWindow(), text,
                       caption != nullptr ? caption
                                          : QApplication::applicationName().toUtf8().constData(),
                       type);
}
