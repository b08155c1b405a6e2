/*
 * Holds the shared steps of a data exchange: finding a control, remembering it, and ending the
 * exchange by throwing Failure. PrepareCtrl records the id that Fail later focuses, so a control
 * must be prepared before its value is checked. Messages go through one handler for the whole
 * program, with a modal warning box when none is set.
 */
#include "CDataExchange.h"

#include "KvDialogCore.h"
#include "KvDialogTexts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtDebug>

namespace {

KvDataExchangeMessageFn g_messageHandler = nullptr;

void ShowWarning(QWidget* window, const QString& text) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok, window);
  box.exec();
}

void SelectAll(QWidget* control) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) edit->selectAll();
  if (auto* edit = qobject_cast<QTextEdit*>(control)) edit->selectAll();
}

}  // namespace

void KvSetDataExchangeMessageHandler(KvDataExchangeMessageFn handler) { g_messageHandler = handler; }

void KvShowProgramMessage(QWidget* window, const QString& text) {
  (g_messageHandler != nullptr ? g_messageHandler : ShowWarning)(window, text);
}

CDataExchange::CDataExchange(KvDialogCore* dialog, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(dialog) {}

QWidget* CDataExchange::PrepareCtrl(int nIDC) {
  QWidget* control = m_pDlgWnd->GetDlgItem(nIDC);
  if (control == nullptr) {
    qWarning("Dialog %u has no control %d to exchange", m_pDlgWnd->GetTemplateId(), nIDC);
    throw Failure();
  }
  m_idLastControl = nIDC;
  // Cleared for each control, so that an edit prepared earlier does not make Fail select text in a
  // later control of another kind. PrepareEditCtrl sets it again after this call.
  m_bEditLastControl = FALSE;
  return control;
}

QWidget* CDataExchange::PrepareEditCtrl(int nIDC) {
  QWidget* control = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail(unsigned messageId, const QString& arg1, const QString& arg2) {
  QString text = m_pDlgWnd->LoadString(messageId);
  // A null argument leaves its placeholder in the text, an empty one removes it: "%1 to %2" with 1
  // and 10 gives "1 to 10".
  if (!arg1.isNull()) text.replace(QLatin1String("%1"), arg1);
  if (!arg2.isNull()) text.replace(QLatin1String("%2"), arg2);
  // Shown before the focus moves, so the control gets it after the box has closed. A failed load
  // shows nothing.
  if (m_bSaveAndValidate) KvShowProgramMessage(m_pDlgWnd->Window(), text);
  Fail();
}

void CDataExchange::Fail() {
  // Id 0 means that no control was prepared yet.
  if (m_bSaveAndValidate && m_idLastControl != 0) {
    if (QWidget* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
      control->setFocus(Qt::OtherFocusReason);
      if (m_bEditLastControl) SelectAll(control);
    }
  }
  throw Failure();
}

QWidget* KvExchangeControl(CDataExchange* pDX, int nIDC, const char* className) {
  QWidget* control = pDX->PrepareCtrl(nIDC);
  // Accepts subclasses too; DDX_Control relies on this check for its static_cast.
  if (!control->inherits(className)) {
    qWarning("Control %d of dialog %u is a %s, not a %s", nIDC, pDX->m_pDlgWnd->GetTemplateId(),
             control->metaObject()->className(), className);
    throw CDataExchange::Failure();
  }
  return control;
}
