#pragma once
// Data exchange between a template window's controls and its members: the
// DDX_ helpers move a value either way, the DDV_ helpers check a saved value.
// A failed check shows its message, puts the focus on the control and ends
// the exchange (UpdateData returns FALSE).
#include "KvDialogExport.h"
#include "KvWinTypes.h"

#include <QString>
#include <concepts>

class KvDialogCore;
class QWidget;

// Message ids of the data checks, looked up through the window's text source.
enum : unsigned {
  KV_IDP_PARSE_INT = 0xF110,         // "Please enter an integer."
  KV_IDP_PARSE_REAL = 0xF111,        // "Please enter a number."
  KV_IDP_PARSE_INT_RANGE = 0xF112,   // %1 and %2: the limits
  KV_IDP_PARSE_REAL_RANGE = 0xF113,  // %1 and %2: the limits
  KV_IDP_PARSE_STRING_SIZE = 0xF114, // %1: the most characters
  KV_IDS_NO_HELP = 0xF115,           // what a Help button says: there is no help
};

class KV_DIALOG_EXPORT CDataExchange {
public:
  // Thrown by Fail to end the exchange; UpdateData catches it.
  struct KV_DIALOG_EXPORT Failure {};

  CDataExchange(KvDialogCore* dialog, BOOL bSaveAndValidate);

  // The control of that id, remembered for a check that follows. A missing
  // control is a fault of the window: it is reported and ends the exchange.
  QWidget* PrepareCtrl(int nIDC);
  QWidget* PrepareEditCtrl(int nIDC);
  // Shows the message (a text id of the window's source, with its
  // arguments), focuses the last prepared control and ends the exchange.
  [[noreturn]] void Fail(unsigned messageId, const QString& arg1 = QString(), const QString& arg2 = QString());
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  KvDialogCore* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

// How a failed check is shown: by default a warning box over the window.
using KvDataExchangeMessageFn = void (*)(QWidget* window, const QString& text);
// null: the default.
KV_DIALOG_EXPORT void KvSetDataExchangeMessageHandler(KvDataExchangeMessageFn handler);
// Shows a window's message the way a failed check is shown.
void KvShowProgramMessage(QWidget* window, const QString& text);

// The suite's byte strings (UTF-8), exchanged through QString.
template <class S>
concept KvByteString = std::constructible_from<S, const char*> && std::convertible_to<const S&, const char*> &&
                       !std::same_as<S, QString>;

// Text of edits, labels, buttons and combo boxes.
KV_DIALOG_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, QString& value);
KV_DIALOG_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
KV_DIALOG_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, unsigned& value);
KV_DIALOG_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
KV_DIALOG_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// A check box: 0 clear, 1 ticked, 2 indeterminate.
KV_DIALOG_EXPORT void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A radio group, named by its first button: the index of the ticked button,
// -1 for none. The group is the buttons' QButtonGroup, else the radio
// buttons beside the first one (same parent) from it onwards.
KV_DIALOG_EXPORT void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Combo boxes: the selected index (-1 none); the text (loading an editable
// box sets its text, a list selects the first entry that begins with it);
// the exact entry (ignoring case).
KV_DIALOG_EXPORT void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
KV_DIALOG_EXPORT void DDX_CBString(CDataExchange* pDX, int nIDC, QString& value);
KV_DIALOG_EXPORT void DDX_CBStringExact(CDataExchange* pDX, int nIDC, QString& value);
// List boxes (QListWidget): the selected row, its text, the exact entry.
KV_DIALOG_EXPORT void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
KV_DIALOG_EXPORT void DDX_LBString(CDataExchange* pDX, int nIDC, QString& value);
KV_DIALOG_EXPORT void DDX_LBStringExact(CDataExchange* pDX, int nIDC, QString& value);

// Loading limits the edit to nChars; saving refuses a longer value.
KV_DIALOG_EXPORT void DDV_MaxChars(CDataExchange* pDX, const QString& value, int nChars);
KV_DIALOG_EXPORT void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
KV_DIALOG_EXPORT void DDV_MinMaxUInt(CDataExchange* pDX, unsigned value, unsigned minVal, unsigned maxVal);
KV_DIALOG_EXPORT void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
KV_DIALOG_EXPORT void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);

// Attaches a member pointer to the control of that id (which must be a W).
KV_DIALOG_EXPORT QWidget* KvExchangeControl(CDataExchange* pDX, int nIDC, const char* className);
template <class W>
void DDX_Control(CDataExchange* pDX, int nIDC, W*& control) {
  control = static_cast<W*>(KvExchangeControl(pDX, nIDC, W::staticMetaObject.className()));
}

namespace KvDataExchangeDetail {
using TextExchange = void (*)(CDataExchange*, int, QString&);
template <KvByteString S>
void ExchangeBytes(CDataExchange* pDX, S& value, TextExchange exchange, int nIDC) {
  QString text = QString::fromUtf8(static_cast<const char*>(value));
  exchange(pDX, nIDC, text);
  if (pDX->m_bSaveAndValidate) value = S(text.toUtf8().constData());
}
}  // namespace KvDataExchangeDetail

template <KvByteString S>
void DDX_Text(CDataExchange* pDX, int nIDC, S& value) {
  KvDataExchangeDetail::ExchangeBytes(pDX, value, static_cast<KvDataExchangeDetail::TextExchange>(&DDX_Text), nIDC);
}
template <KvByteString S>
void DDX_CBString(CDataExchange* pDX, int nIDC, S& value) {
  KvDataExchangeDetail::ExchangeBytes(pDX, value, static_cast<KvDataExchangeDetail::TextExchange>(&DDX_CBString), nIDC);
}
template <KvByteString S>
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, S& value) {
  KvDataExchangeDetail::ExchangeBytes(pDX, value, static_cast<KvDataExchangeDetail::TextExchange>(&DDX_CBStringExact), nIDC);
}
template <KvByteString S>
void DDX_LBString(CDataExchange* pDX, int nIDC, S& value) {
  KvDataExchangeDetail::ExchangeBytes(pDX, value, static_cast<KvDataExchangeDetail::TextExchange>(&DDX_LBString), nIDC);
}
template <KvByteString S>
void DDV_MaxChars(CDataExchange* pDX, const S& value, int nChars) {
  DDV_MaxChars(pDX, QString::fromUtf8(static_cast<const char*>(value)), nChars);
}
