/*
 * Converts between the definition's row limit, where -1 means none, and the sheet's, where 0 does,
 * and settles the wizard choice and the placeholder text.
 */
#include "SourceSheetRules.h"

#include "CTransferDefinition.h"

#include <mfc/Arrays.h>

bool SourceSheetIsWizard(bool isNew, bool sourceTextEmpty, const CString& alwaysUseWizard) {
  return isNew && sourceTextEmpty && alwaysUseWizard.CompareNoCase("YES") == 0;
}

long SheetRowLimit(long definitionLimit) { return definitionLimit == -1 ? 0 : definitionLimit; }

void TakeRowLimit(CTransferDefinition& definition, long sheetLimit) {
  const long limit = sheetLimit < 1 ? -1 : sheetLimit;
  // Compared after conversion, so a sheet limit of 0 against a stored -1 counts as no change.
  if (limit != definition.m_nRowLimit && (definition.m_nDefFlags & CTransferDefinition::Loading) == 0)
    definition.m_nDefFlags |= CTransferDefinition::ControlChanged;
  definition.m_nRowLimit = limit;
}

CString PlaceHolderList(const CUIntArray& positions) {
  CString list;
  for (int i = 0; i < positions.GetSize(); ++i) {
    CString entry;
    entry.Format("'%u'", positions[i]);
    list += (i == 0 ? "" : ",") + entry;
  }
  return list;
}
