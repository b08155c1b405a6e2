/*
 * Builds a row of picture buttons and keeps it beside another widget. Create cuts the bitmap strip
 * into icons, ties each button to a command for the owner and starts watching the reference
 * widget. From then on a move or resize of that widget reaches eventFilter, and Place computes the
 * position again through BarRect. Buttons are looked up by their command's distance from the first
 * one, and commands outside the bar are ignored.
 */
#include "CListToolBar.h"

#include <KvResourceModule.h>
#include <KvWindowMessage.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

QRect CListToolBar::BarRect(const QRect& reference, int count, int placement) {
  // Window rectangles: right and bottom are the first pixels outside.
  const int l = reference.left(), t = reference.top();
  // QRect::right() and bottom() are the last pixels inside, hence the added 1. A reference at (10,
  // 20) of 100 by 50 gives r = 110 and b = 70; three buttons are 72 wide, so placement 5 starts at
  // (38, 70).
  const int r = reference.right() + 1, b = reference.bottom() + 1;
  const int w = count * kButtonWidth, h = kButtonHeight;
  switch (placement) {
    case 1: return QRect(l, t - h, w, h);
    case 2: return QRect(r - w, t - h, w, h);
    // The side placements leave one pixel free between bar and reference; those above and below
    // touch it.
    case 3: return QRect(r + 1, t, w, h);
    case 4: return QRect(r + 1, b - h, w, h);
    case 5: return QRect(r - w, b, w, h);
    case 6: return QRect(l, b, w, h);
    case 7: return QRect(l - 1 - w, b - h, w, h);
    case 8: return QRect(l - 1 - w, t, w, h);
    default: return reference;
  }
}

BOOL CListToolBar::Create(QWidget* reference, UINT bitmapId, UINT firstCommand, int count, int placement) {
  const QImage strip = KvResources::LoadBitmap(bitmapId);
  // Checked before any member is set or button made, so a refused call leaves the bar unchanged.
  if (reference == nullptr || reference->parentWidget() == nullptr || strip.isNull() || count <= 0) return FALSE;
  m_reference = reference;
  m_firstCommand = firstCommand;
  m_placement = placement;
  // The bar must be a sibling of the reference, because Place uses the reference's geometry(),
  // which is relative to that parent.
  setParent(reference->parentWidget());
  setObjectName(QString::number(bitmapId));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Integer division: a strip 100 wide for three buttons gives 33 each, and the last pixel column
  // is not used.
  const int width = strip.width() / count;
  for (int i = 0; i < count; ++i) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::number(firstCommand + i));
    button->setIcon(QPixmap::fromImage(strip.copy(i * width, 0, width, strip.height())));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this, i] { KvSendToOwner(this, KV_WM_COMMAND, m_firstCommand + i); });
    row->addWidget(button);
    m_buttons.push_back(button);
  }
  reference->installEventFilter(this);
  Place();
  show();
  return TRUE;
}

void CListToolBar::Place() {
  setGeometry(BarRect(m_reference->geometry(), static_cast<int>(m_buttons.size()), m_placement));
  raise();
}

// The list moves and grows with its dialog's layout; the bar goes with it.
bool CListToolBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_reference && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) Place();
  return QWidget::eventFilter(watched, event);
}

QToolButton* CListToolBar::Button(UINT command) const {
  // Unsigned subtraction wraps for a command below the first; the comparison in the next line
  // rejects that case.
  const UINT index = command - m_firstCommand;
  return command >= m_firstCommand && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void CListToolBar::EnableButton(UINT command, bool enable) {
  if (QToolButton* button = Button(command)) button->setEnabled(enable);
}

void CListToolBar::HideButton(UINT command, bool hide) {
  if (QToolButton* button = Button(command)) button->setHidden(hide);
}

bool CListToolBar::IsButtonEnabled(UINT command) const {
  const QToolButton* button = Button(command);
  return button != nullptr && button->isEnabled();
}
