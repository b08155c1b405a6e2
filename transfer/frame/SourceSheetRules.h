#pragma once
// What the source commands decide without a window: whether the source
// sheet runs as a wizard, the row limit it hands back, and the positions
// of a UNION's placeholder columns as the message names them.
#include <mfc/CString.h>

class CTransferDefinition;
class CUIntArray;

// A new definition without source text runs the sheet as a wizard when
// the preference says "Yes" in any case.
bool SourceSheetIsWizard(bool isNew, bool sourceTextEmpty, const CString& alwaysUseWizard);
// The sheet starts with the definition's limit, 0 for none.
long SheetRowLimit(long definitionLimit);
// The sheet's limit taken over (below 1 is none); a change outside a load
// marks the definition's control row changed.
void TakeRowLimit(CTransferDefinition& definition, long sheetLimit);
// 1-based positions as 'p1','p2',...
CString PlaceHolderList(const CUIntArray& positions);
