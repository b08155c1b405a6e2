// Data exchange of texts and numbers, and the checks on them.
#include "CDataExchange.h"
#include "KvDialogCore.h"
#include "KvDialogTexts.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Loading returns the text passed in, so callers can assign the result in both directions without
// changing the member.
QString Exchange(CDataExchange* pDX, int nIDC, const QString& loaded) {
  QWidget* control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) return KvControlText(control);
  KvSetControlText(control, loaded);
  return loaded;
}

// Numbers read as the user typed them, blanks around them allowed.
template <class N, class Parse>
void ExchangeNumber(CDataExchange* pDX, int nIDC, N& value, Parse parse, unsigned messageId) {
  // The blanks are cut before parsing, so " 9000 " reads as 9000. An empty field fails to parse
  // and is reported like any other text that is no number.
  const QString text = Exchange(pDX, nIDC, QString::number(value)).trimmed();
  if (!pDX->m_bSaveAndValidate) return;
  bool ok = false;
  const N read = parse(text, &ok);
  // Fail ends the exchange by an exception, so value keeps its former number and is assigned only
  // after a good parse.
  if (!ok) pDX->Fail(messageId);
  value = read;
}

template <class N>
void CheckRange(CDataExchange* pDX, N value, N minVal, N maxVal, unsigned messageId) {
  // Both bounds are allowed: with 5000 and 65535 those two numbers pass and 70000 fails. The test
  // is written as "inside the range" so that a NaN, for which both comparisons are false, fails
  // too.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  pDX->Fail(messageId, QString::number(minVal), QString::number(maxVal));
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, QString& value) { value = Exchange(pDX, nIDC, value); }

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  // A number too large for the type also clears ok, so it is reported with the same message as
  // letters. The unsigned and long forms work alike.
  ExchangeNumber(pDX, nIDC, value, [](const QString& t, bool* ok) { return t.toInt(ok); }, KV_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, unsigned& value) {
  ExchangeNumber(pDX, nIDC, value, [](const QString& t, bool* ok) { return t.toUInt(ok); }, KV_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  ExchangeNumber(pDX, nIDC, value, [](const QString& t, bool* ok) { return t.toLong(ok); }, KV_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  ExchangeNumber(pDX, nIDC, value, [](const QString& t, bool* ok) { return t.toDouble(ok); }, KV_IDP_PARSE_REAL);
}

void DDV_MaxChars(CDataExchange* pDX, const QString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (value.size() > nChars) pDX->Fail(KV_IDP_PARSE_STRING_SIZE, QString::number(nChars));
    return;
  }
  // The control is found through m_idLastControl, so this call must come straight after the
  // DDX_Text of the same field. Loading sets the limit as the user will meet it; saving still
  // compares the length, which also covers controls that take no limit here.
  QWidget* control = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setMaxLength(nChars);
  // Only an editable combo box has a line edit; for others lineEdit() is null and no limit is set.
  if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) combo->lineEdit()->setMaxLength(nChars);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  CheckRange(pDX, value, minVal, maxVal, KV_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxUInt(CDataExchange* pDX, unsigned value, unsigned minVal, unsigned maxVal) {
  CheckRange(pDX, value, minVal, maxVal, KV_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  CheckRange(pDX, value, minVal, maxVal, KV_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal) {
  CheckRange(pDX, value, minVal, maxVal, KV_IDP_PARSE_REAL_RANGE);
}
