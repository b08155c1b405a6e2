#pragma once
// A toolbar button in two parts: the main part runs the button's command,
// the drop-down part opens a menu.
#include "KvWinTypes.h"
#include "KvWindowMessage.h"

#include <mfc/afx.h>

#include <QPointer>
#include <QRect>
#include <QToolButton>
#include <memory>

class QMenu;
class QToolBar;

// A button of this style hands its drop-down part to the toolbar's owner.
enum : UINT { TBBS_DROPDOWN = 0x0008 };
enum : int { TBN_DROPDOWN = -710 };

// The TBN_DROPDOWN notification: the toolbar, the button's command id and
// its rectangle in the toolbar.
struct KvNotifyToolbar {
  KvNotifyHeader hdr;
  int iItem;
  QRect rcButton;
};

class KvlTwoPartMenuBtn : public QToolButton {
public:
  explicit KvlTwoPartMenuBtn(QWidget* parent = nullptr);
  ~KvlTwoPartMenuBtn() override;

  // data: [1] the command id, [2] the menu resource id, [3] the index of the
  // submenu shown, [4] the popup's alignment (TPM_...). The menu passes
  // through the edition branding when the branding library is attached.
  void Init(QToolBar* toolbar, const UINT* data);
  // Replaces the menu; FALSE (old menu kept) when it cannot be loaded.
  BOOL SetNewMenu(UINT menuId, UINT submenuIndex, UINT alignment);
  QMenu* GetMenu() const;
  UINT Command() const { return m_command; }
  // TBBS_DROPDOWN: a press on the drop-down part sends TBN_DROPDOWN to the
  // toolbar's owner instead of opening the menu.
  void SetButtonStyle(UINT style) { m_style = style; }
  UINT GetButtonStyle() const { return m_style; }
  // The width of the main part, as wide as a standard toolbar button.
  int MainPartWidth() const;
  // Where the menu opens, in global coordinates: below the button, at its
  // left edge, centre or right edge by the alignment.
  QPoint MenuPosition() const;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void ShowMenu();
  void NotifyDropDown();

  std::unique_ptr<QMenu> m_menu;
  UINT m_command = 0;
  UINT m_submenu = 0;
  UINT m_alignment = TPM_LEFTALIGN;
  UINT m_style = 0;
  QPointer<QToolBar> m_toolbar;
  bool m_pressedMain = false;
};
