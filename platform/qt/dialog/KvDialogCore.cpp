/*
 * Carries out what windows built over a template share: exchanging data, looking up controls and
 * texts, and passing on commands. PrepareControls fills in the texts and connects the buttons,
 * after which clicks and KV_WM_COMMAND messages meet in the virtual OnCommand. UpdateData runs the
 * subclass's DoDataExchange with a CDataExchange that carries the direction. Controls are found by
 * object name, which holds the id in decimal, so a control needs that name before any of this can
 * reach it.
 */
#include "KvDialogCore.h"

#include "CDataExchange.h"
#include "KvDialogTexts.h"
#include "KvLabelBuddies.h"
#include "KvWindowMessage.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* KvButtonRow(QWidget* parent, std::initializer_list<int> ids) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (int id : ids) {
    auto* button = KvControl<QPushButton>(parent, id);
    button->setDefault(id == *ids.begin());
    row->addWidget(button);
  }
  row->addStretch();
  return row;
}

KvDialogCore::KvDialogCore(QWidget* window, unsigned templateId) : m_window(window), m_templateId(templateId) {}

BOOL KvDialogCore::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CDataExchange::Failure&) {
    // A failed check leaves DoDataExchange at once. Members exchanged before it already hold their
    // new values; nothing is rolled back.
    return FALSE;
  }
  return TRUE;
}

void KvDialogCore::DoDataExchange(CDataExchange*) {}

QWidget* KvDialogCore::GetDlgItem(int id) const {
  return m_window->findChild<QWidget*>(QString::number(id));
}

void KvDialogCore::SetDlgItemText(int id, const QString& text) {
  if (QWidget* control = GetDlgItem(id)) KvSetControlText(control, text);
}

QString KvDialogCore::GetDlgItemText(int id) const { return KvControlText(GetDlgItem(id)); }

const KvDialogTextSource& KvDialogCore::TextSource() const {
  return m_textSource != nullptr ? *m_textSource : KvDialogTexts::DefaultSource();
}

QString KvDialogCore::LoadString(unsigned id) const {
  QString text;
  // The result is ignored because a source leaves the text untouched when it has none, so a
  // missing id yields the empty string.
  TextSource().FindString(id, text);
  return text;
}

namespace {
// The template window a control belongs to: the nearest one above it.
const KvDialogCore* OwningCore(const QWidget* control) {
  // The search starts at the parent and stops at the first match, so a control on a page inside a
  // sheet belongs to the page.
  for (const QWidget* w = control->parentWidget(); w != nullptr; w = w->parentWidget())
    if (auto* core = dynamic_cast<const KvDialogCore*>(w)) return core;
  return nullptr;
}
}  // namespace

BOOL KvDialogCore::OnCommand(WPARAM, LPARAM) { return FALSE; }

BOOL KvDialogCore::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

void KvDialogCore::PrepareControls() {
  // The texts must be in place before the buddies are given, since a label counts only if its text
  // has an access key.
  KvDialogTexts::Apply(TextSource(), m_templateId, m_window);
  KvGiveLabelsBuddies(m_window);
  for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>()) {
    const KvWParam id = KvControlId(button);
    // findChildren also returns buttons of nested template windows. Those are skipped, or one
    // click would reach the OnCommand of the outer window as well as their own.
    if (id == 0 || OwningCore(button) != this) continue;
    // Each run adds another connection, so a second run would send every click twice. With
    // m_window as the context object, Qt drops the connection when the window is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, m_window,
                     [this, id, button] { OnCommand(id, reinterpret_cast<LPARAM>(button)); });
  }
}

bool KvDialogCore::DispatchWindowMessage(QEvent* event) {
  KvWindowMessage* message = KvWindowMessage::From(event);
  if (message == nullptr) return false;
  if (message->Message() == KV_WM_COMMAND) {
    if (OnCommand(message->WParam(), message->LParam())) message->accept();
  } else if (message->Message() == KV_WM_NOTIFY) {
    LRESULT result = 0;
    // The result is passed on only when OnNotify returns TRUE; otherwise whatever it wrote there
    // is dropped.
    if (OnNotify(message->WParam(), message->LParam(), &result)) message->SetResult(result);
  }
  return message->Handled();
}
