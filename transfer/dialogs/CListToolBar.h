#pragma once
// The small bar of buttons beside a list (remove, up, down and the like):
// a child of the list's parent placed at one of eight corners of the list
// and following it, each button one picture of a bitmap strip sending its
// command to the owner window.
#include <mfc/types.h>

#include <QRect>
#include <QWidget>

#include <vector>

class QToolButton;

class CListToolBar : public QWidget {
public:
  static constexpr int kButtonWidth = 24;
  static constexpr int kButtonHeight = 26;

  CListToolBar() = default;
  // Places the bar beside reference (placements 1 to 8; any other covers
  // it) with count buttons showing the bitmap's pictures and sending
  // commands firstCommand + i. FALSE when the bitmap is missing.
  BOOL Create(QWidget* reference, UINT bitmapId, UINT firstCommand, int count, int placement);
  // The bar's rectangle beside the reference's, in the same coordinates.
  static QRect BarRect(const QRect& reference, int count, int placement);

  void EnableButton(UINT command, bool enable);
  void HideButton(UINT command, bool hide);
  bool IsButtonEnabled(UINT command) const;
  QToolButton* Button(UINT command) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Place();

  QWidget* m_reference = nullptr;
  UINT m_firstCommand = 0;
  int m_placement = 0;
  std::vector<QToolButton*> m_buttons;
};
