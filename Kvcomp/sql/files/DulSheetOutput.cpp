/*
 * Holds a sheet writer to kSheetColumnLimit columns and shows the message about the output limit.
 */
#include "DulSheetOutput.h"

#include "DulMessageBox.h"
#include "DulOutputFile.h"

#include <KvProfile.h>
#include <KvlSilentModeMgr.h>
#include <mfc/KvHooks.h>

namespace {

constexpr unsigned kOutputLimitMessage = 23062;

} // namespace

bool DulCapSheetColumns(DulOutputFile& writer)
{
    // The ending column is inclusive, so a difference equal to the limit is already one column too
    // many. The columns past the limit are dropped from the end.
    if (writer.GetEndingColumn() - writer.GetStartingColumn() < kSheetColumnLimit)
        return false;
    writer.SetEndingColumn(writer.GetStartingColumn() + kSheetColumnLimit - 1);
    return true;
}

void DulWarnSheetLimit()
{
    if (!KvProfile::GetInt("Options", "ShowOutputLimitWarning", 1) && !KvlSilentModeMgr::Instance()->IsSilentMode())
        return;
    CString text;
    KvLoadStringResource(kOutputLimitMessage, text);
    DulMessageBox(text, MB_OK);
}
