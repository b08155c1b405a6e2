/*
 * Readies the sheet for the page now showing, then sends it pageMessage; a null sheet is passed
 * over, and a missing OK button too.
 */
#include "SchedulePageShow.h"

#include <KvWindowMessage.h>

#include <QPushButton>

namespace mdlr {

void ShowSchedulePage(CPropertySheet* sheet, DWORD wizardButtons, unsigned pageMessage)
{
    if (sheet == nullptr)
        return;
    if (sheet->IsWizard())
        sheet->SetWizardButtons(wizardButtons);
    else if (auto* ok = sheet->GetDlgItem<QPushButton>(IDOK))
        ok->setDefault(true);
    KvSendMessage(sheet, pageMessage);
}

} // namespace mdlr
