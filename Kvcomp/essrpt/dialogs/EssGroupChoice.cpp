/*
 * Fills a combo box with "no group" as item 0, so row dimension i sits at item i + 1.
 */
#include "EssGroupChoice.h"

#include "EssRptTexts.h"
#include "EssbaseResultSet.h"

#include <KvQtString.h>

#include <QComboBox>

namespace EssGroupChoice {

void Fill(QComboBox* box, const EssbaseResultSet* result, int group)
{
    box->addItem(KvToQString(EssRptTexts::Load(kEssRptNoGroup)));
    for (int i = 0; result != nullptr && i < result->GetRowHeaderCount(); ++i)
        box->addItem(KvToQString(result->ColumnAlias(i, " ")));
    // Group -1 gives item 0, as does a group beyond the row headers.
    box->setCurrentIndex(group + 1 >= 0 && group + 1 < box->count() ? group + 1 : 0);
}

} // namespace EssGroupChoice
