/*
 * Checks source columns against what a DB2 target can hold and asks the user about each conflict.
 * Ask tests type, precision and scale in turn, and AskOnce remembers each limit the user accepted
 * for the object's lifetime.
 */
#include "Db2Limits.h"

#include "TransferTexts.h"

#include <mfc/KvHooks.h>

#include <algorithm>

namespace {

enum : UINT { IDS_UNKNOWN_TYPE = 61496 };
// The position is the question number given to AskOnce and the index into m_kept, so the order
// must match the calls in Ask.
constexpr UINT kLimitQuestions[] = {61493, 61494, 61495};
constexpr long kDb2MaxDigits = 31;

int Question(UINT id, const CString& name) {
  CString text;
  text.Format(TransferString(id), (LPCTSTR)name);
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION);
}

}  // namespace

bool IsDb2TargetType(int type) {
  switch (type) {
    case SqlBigInt:
    case SqlLongVarBinary:
    case SqlLongVarChar:
    case SqlWLongVarChar: return false;
    default: return type >= SqlAllTypes && type <= SqlWChar;
  }
}

bool Db2Limits::AskOnce(int question, const CString& name) {
  if (m_kept[question]) return true;
  if (Question(kLimitQuestions[question], name) != IDYES) {
    m_backToSource = TRUE;
    return false;
  }
  m_backToSource = FALSE;
  m_kept[question] = true;
  return true;
}

bool Db2Limits::Ask(Description& column) {
  if (!IsDb2TargetType(column.type)) {
    if (Question(IDS_UNKNOWN_TYPE, column.name) == IDYES) {
      // Raises unset sizes only: precision 0 and scale -1 become 1 and 0, while 10 and 2 stay.
      column.precision = std::max(column.precision, 1L);
      column.scale = std::max<short>(column.scale, 0);
    } else {
      m_backToSource = TRUE;
    }
  }
  const bool numeric = column.type == SqlDecimal || column.type == SqlNumeric;
  // A declined question ends the chain, so later ones are not asked. Decimal (40,35) raises
  // questions 0 and 1, and (5,8) raises only 2.
  return !(numeric && column.precision > kDb2MaxDigits && !AskOnce(0, column.name)) &&
         !(numeric && column.scale > kDb2MaxDigits && !AskOnce(1, column.name)) &&
         !(column.scale > column.precision && !AskOnce(2, column.name));
}
