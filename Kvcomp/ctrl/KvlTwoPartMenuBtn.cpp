/*
 * Splits a tool button into a main part that sends a command and a drop-down part that opens a
 * menu or notifies the owner. The press decides which part is in play: the drop-down acts at once,
 * while the main part waits for the release and can still be called off by moving away. The mouse
 * handlers do not call the base class, so QToolButton's own click and menu handling does not run.
 */
#include "KvlTwoPartMenuBtn.h"

#include "KvOemDll.h"
#include "KvResourceModule.h"
#include "KvWindowMessage.h"
#include "KvlWinApp.h"

#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>

KvlTwoPartMenuBtn::KvlTwoPartMenuBtn(QWidget* parent) : QToolButton(parent) {
  setPopupMode(QToolButton::MenuButtonPopup);
}

KvlTwoPartMenuBtn::~KvlTwoPartMenuBtn() = default;

void KvlTwoPartMenuBtn::Init(QToolBar* toolbar, const UINT* data) {
  m_toolbar = toolbar;
  if (toolbar != nullptr) toolbar->addWidget(this);
  // The array needs at least five entries: command, menu id, submenu index and alignment are read
  // from positions 1 to 4.
  m_command = data[1];
  SetNewMenu(data[2], data[3], data[4]);
}

BOOL KvlTwoPartMenuBtn::SetNewMenu(UINT menuId, UINT submenuIndex, UINT alignment) {
  const KvResMenu* resource = KvResources::FindMenu(menuId);
  // An unknown id leaves the former menu, index and alignment in force.
  if (resource == nullptr) return FALSE;
  QObject* target = KvlWinApp::App() ? static_cast<QObject*>(KvlWinApp::App()->m_pMainWnd) : nullptr;
  m_menu.reset(KvCreateMenu(*resource, target));
  if (KvOemDll::IsAttached()) KvOemDll::OEMUpdateMenus(KvOemMenuId(menuId), m_menu.get());
  m_submenu = submenuIndex;
  m_alignment = alignment;
  // GetMenu reads both m_menu and m_submenu, so this has to follow their assignment.
  setMenu(GetMenu());
  return TRUE;
}

QMenu* KvlTwoPartMenuBtn::GetMenu() const {
  if (!m_menu || static_cast<int>(m_submenu) >= m_menu->actions().size()) return nullptr;
  return m_menu->actions()[static_cast<int>(m_submenu)]->menu();
}

int KvlTwoPartMenuBtn::MainPartWidth() const {
  QStyleOptionToolButton option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this).width();
}

QPoint KvlTwoPartMenuBtn::MenuPosition() const {
  const int y = mapToGlobal(QPoint(0, height())).y();
  const QMenu* menu = GetMenu();
  const int menuWidth = menu ? menu->sizeHint().width() : 0;
  int x = mapToGlobal(QPoint(0, 0)).x();
  // For a button 40 wide at x 100 and a menu 120 wide, x is 60 when centred, 20 when right-aligned
  // and 100 otherwise.
  if (m_alignment & TPM_CENTERALIGN)
    x = mapToGlobal(QPoint(width() / 2, 0)).x() - menuWidth / 2;
  else if (m_alignment & TPM_RIGHTALIGN)
    x = mapToGlobal(QPoint(width(), 0)).x() - menuWidth;
  return QPoint(x, y);
}

void KvlTwoPartMenuBtn::ShowMenu() {
  QMenu* menu = GetMenu();
  if (menu == nullptr) return;
  setDown(true);
  // exec returns only once the menu has closed, which keeps the button down until then.
  menu->exec(MenuPosition());
  setDown(false);
  update();
}

// The toolbar's owner (the button's when it is on no toolbar) decides
// what the drop-down part does; the button shows pressed meanwhile.
void KvlTwoPartMenuBtn::NotifyDropDown() {
  QObject* from = m_toolbar ? static_cast<QObject*>(m_toolbar.data()) : this;
  KvNotifyToolbar notice{{m_toolbar.data(), KvControlId(m_toolbar), TBN_DROPDOWN}, static_cast<int>(m_command), geometry()};
  setDown(true);
  // Draws the pressed look now; update would wait for the event loop, which might not run before
  // setDown(false).
  repaint();
  KvNotifyOwner(from, notice.hdr);
  setDown(false);
  update();
}

void KvlTwoPartMenuBtn::mousePressEvent(QMouseEvent* event) {
  const bool main = event->position().x() < MainPartWidth();
  m_pressedMain = main;
  if (main) {
    setDown(true);
  } else if (isEnabled() && event->button() == Qt::LeftButton) {
    if (m_style & TBBS_DROPDOWN)
      NotifyDropDown();
    else
      ShowMenu();
  }
}

void KvlTwoPartMenuBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_pressedMain) return;
  m_pressedMain = false;
  setDown(false);
  const bool inside = event->position().x() < MainPartWidth() && rect().contains(event->position().toPoint());
  if (!inside || !isEnabled()) return;
  // Toggled before the command is sent, so its handler finds the new state.
  if (isCheckable()) setChecked(!isChecked());
  if (KvlWinApp* app = KvlWinApp::App()) KvSendMessage(app->m_pMainWnd, KV_WM_COMMAND, m_command, 0);
}
