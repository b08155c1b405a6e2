// A report's definition sheet and the validation that may open it.
#include "EssbaseReport.h"

#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "dialogs/ReportSheet.h"

#include <KvlCipher.h>
#include <KvlMessageBox.h>

namespace {

// What the sheet may change, compared with case.
bool SameDefinition(const EssbaseReport& a, const EssbaseReport& b)
{
    // The pending message is compared too, so a sheet that leaves a different message counts as a
    // change even if the axes and login are equal.
    return a.server == b.server && a.database == b.database && a.application == b.application &&
           a.aliasTable == b.aliasTable && a.GetPendingMessage() == b.GetPendingMessage() && a.userId == b.userId &&
           a.reportPassword == b.reportPassword && a.rowDimensions.IsEqual(b.rowDimensions) &&
           a.colDimensions.IsEqual(b.colDimensions) && a.filterDimensions.IsEqual(b.filterDimensions);
}

} // namespace

// Returns 0 when the definition changed, 1 when it did not or the sheet was cancelled, and 2 when
// the user chose to run.
int EssbaseReport::MainDialog(QWidget* window, bool wizard, int firstPage)
{
    // The sheet works on the report itself, so the copy must be taken before it opens.
    const EssbaseReport before(*this);
    WindowScope scope(*this, window);
    ReportSheet sheet(*this, window, firstPage);
    if (wizard)
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    const INT_PTR ended = sheet.DoModal();
    if (ended == IDCANCEL)
        return 1;
    // The run button is tested first: a run without any edit gives 2, not 1.
    const int result = ended == ReportSheet::IDC_RUN ? 2 : SameDefinition(before, *this) ? 1 : 0;
    if (result != 1)
        RebuildPromptVariables();
    return result;
}

int EssbaseReport::Validate(QWidget* window, const char* user, const char* encipheredPassword, bool& changed,
                            CString& message)
{
    if (window == nullptr)
        return Validate(user, encipheredPassword, message);
    if (server.IsEmpty()) {
        message.Empty();
        return 0;
    }
    CString password = encipheredPassword != nullptr ? encipheredPassword : "";
    // Deciphered in a local copy; the caller's text stays enciphered.
    KvlPwdDecrypt(password);
    WindowScope scope(*this, window);
    // CheckConnection can change the server field, so it gets a copy of the name.
    const CString serverName = server;
    int check = CheckConnection(serverName, user != nullptr ? user : "", password);
    int result = 0;
    // The question is put only when there was no login. At 1 the user has already answered one in
    // CheckConnection, so the sheet opens at once.
    if (check == 0 && KvlMessageBox(window, EssRptTexts::Load(kEssRptNoConnection), EssRptModule::ApplicationName(),
                                    MB_YESNO | MB_ICONQUESTION) != IDYES) {
        result = 1;
    } else if (check != 2) {
        const int sheet = MainDialog(window, false, 0);
        changed = changed || sheet != 1;
        result = sheet;
    } else {
        // Connected without the sheet: the result stays 0 and changed is left as the caller set
        // it.
        RebuildPromptVariables();
    }
    message = TakeMessage();
    return result;
}
