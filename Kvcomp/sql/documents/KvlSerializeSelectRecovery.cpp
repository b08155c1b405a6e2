// KvlSerializeSelect: what reading does when the stored data source is
// missing, has changed, or lacks tables: the Data Source sheet, the Change
// Link dialog or the SELECT text in the expression dialog, or, in silent
// mode, the reason collected and the document refused.
#include "KvlSerializeSelect.h"

#include "DulDataSource.h"
#include "DulDataSourceReference.h"
#include "DulMessageBox.h"
#include "DulSelectStatement.h"
#include "KvlChangeLinkDialog.h"
#include "KvlDataSourcePage.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionBuilder.h"
#include "KvlExpressionDialog.h"
#include "KvlPropertySheet.h"

#include <KvlMessageText.h>
#include <KvlSilentModeMgr.h>
#include <mfc/CException.h>

namespace {

const unsigned kDataSourceCaption = 18005;
const unsigned kSelectTitle = 18012;
const unsigned kRunTimeOnly = 18032;
// RecoverDataSource replaces %1 in this text with the stored name of the source.
const unsigned kSourceMissing = 18035;
const unsigned kCorrectTheError = 18044;
const unsigned kConnectionCancelled = 18096;
const unsigned kChooseAnotherSource = 18097;
const unsigned kDefaultSourceChanged = 18098;

CString ErrorText(const DulSqlError& error)
{
    CString text;
    error.Message(text);
    return text;
}

bool Silent()
{
    return KvlSilentModeMgr::Instance()->IsSilentMode() != FALSE;
}

// Ends reading with MFC's user exception. Since it never returns, callers need no code for the
// time after a refusal.
[[noreturn]] void Refuse()
{
    AfxThrowUserException();
}

} // namespace

// Validates the first data source and sorts the result: connection cancelled, source not valid, or
// tables missing. Returning normally means that reading can go on, either because nothing was
// wrong or because the user repaired it; otherwise an exception leaves the method.
void KvlSerializeSelect::RecoverDataSource(DulSelectStatement& statement, const StoredConnection& stored,
                                           bool& dataSourceChanged, KvlDialogAttributes& attributes, CWnd* parent)
{
    DulDataSourceReference& reference = *statement.GetDataSourceAt(0);
    DulSqlError error;
    // Forced: the tables of a stored query are checked even when the source
    // looks unchanged.
    reference->Validate(error, 1);
    // A cancelled connection is handled before validity is tested, so it is not reported as a
    // missing source. In silent mode the reason is collected and the document refused; otherwise
    // the user may choose another source, and any answer but Yes refuses.
    if (error.DetailCode() == DulSqlError::ConnectCancelledByUser) {
        if (Silent()) {
            KvlSilentModeMgr::Instance()->AddMessage(KvlLoadResourceString(kConnectionCancelled));
            Refuse();
        }
        if (DulMessageBox(KvlLoadResourceString(kChooseAnotherSource), MB_YESNO, parent) != IDYES)
            Refuse();
        return ReplaceOrRefuse(statement, dataSourceChanged, attributes, parent);
    }
    if (!reference->IsValid()) {
        if (Silent())
            KvlSilentModeMgr::Instance()->AddMessage(ErrorText(error));
        // The message names the source as the document stored it. In silent mode ReplaceOrRefuse
        // then throws without opening a sheet.
        CString text = KvlLoadResourceString(kSourceMissing);
        text.Replace("%1", stored.name);
        DulMessageBox(text, MB_OK, parent);
        return ReplaceOrRefuse(statement, dataSourceChanged, attributes, parent);
    }
    if (reference->HasInvalidLinks())
        RecoverMissingTables(statement, stored, error, dataSourceChanged, attributes, parent);
    // Reached when the source was in order and when missing tables were dealt with, as Change Link
    // or the sheet may have led to a source of another name.
    RecheckVariables(statement, stored.name);
}

// Some stored tables are missing from the source: another default driver,
// a source that cannot be changed, or Change Link and the SELECT text.
void KvlSerializeSelect::RecoverMissingTables(DulSelectStatement& statement, const StoredConnection& stored,
                                              const DulSqlError& error, bool& dataSourceChanged,
                                              KvlDialogAttributes& attributes, CWnd* parent)
{
    DulDataSourceReference& reference = *statement.GetDataSourceAt(0);
    CString driver;
    DriverBaseName(reference->GetOdbcDriverName(), driver);
    // The query follows the default source, and that now uses another driver than the stored one.
    // This counts as a changed source even before the user has chosen anything.
    if (stored.useDefault && driver.CompareNoCase(stored.provider) != 0) {
        dataSourceChanged = true;
        DulMessageBox(KvlLoadResourceString(kDefaultSourceChanged), MB_OK, parent);
        if (Silent())
            KvlSilentModeMgr::Instance()->AddMessage(ErrorText(error));
        return ReplaceOrRefuse(statement, dataSourceChanged, attributes, parent);
    }
    // IgnoreSourceRunTimeOnly lifts the restriction of the source itself, but not
    // AssumeSourceRunTimeOnly, which is tested separately below.
    const bool runTimeOnly = reference->IsRunTimeAccessOnly() && !attributes.IgnoreSourceRunTimeOnly();
    // In these three cases the tables cannot be relinked here: the error is shown, and what
    // remains is another source or, in silent mode, refusal.
    if (Silent() || attributes.AssumeSourceRunTimeOnly() || runTimeOnly) {
        DulMessageBox(ErrorText(error), MB_OK, parent);
        return ReplaceOrRefuse(statement, dataSourceChanged, attributes, parent);
    }
    KvlChangeLinkDialog relink(attributes, statement, CString(), CString(), KvlChangeLinkDialog::kInvalidTables,
                               parent);
    // The dialog's result is not asked for; whether tables are still invalid decides. The source
    // counts as changed in any case, so the select items are matched by name afterwards.
    relink.DoModal();
    dataSourceChanged = true;
    // Each step is tried only if the one before did not help: first editing the SELECT text, then
    // choosing another source, and last the refusal.
    if (relink.HasInvalidTables() && !DisplayEditSelect(statement, attributes, parent) &&
        !ChangeDataSource(statement, dataSourceChanged, attributes, parent))
        Refuse();
}

// Another data source through the Data Source sheet; in silent mode, or
// when the user gives up, reading ends.
void KvlSerializeSelect::ReplaceOrRefuse(DulSelectStatement& statement, bool& dataSourceChanged,
                                         KvlDialogAttributes& attributes, CWnd* parent)
{
    // The silent test comes first, so that no sheet is opened without a user.
    if (Silent() || !ChangeDataSource(statement, dataSourceChanged, attributes, parent))
        Refuse();
}

// Variables follow a data source of another name (letter case aside).
void KvlSerializeSelect::RecheckVariables(DulSelectStatement& statement, const CString& storedName)
{
    const CString name = (*statement.GetDataSourceAt(0))->Name();
    // A source stored as "Sales" and now called "SALES" counts as the same, and nothing is
    // checked.
    if (name.CompareNoCase(storedName) == 0)
        return;
    CObArray locals;
    statement.GetLocalVariables(locals);
    // Local variables are updated to the new source name before they are validated. Globals are
    // validated without that update.
    KvlDataSourcePage::UpdateDistinctVariables(locals, name);
    KvlDataSourcePage::ValidateVariables(locals, statement.DataSource());
    CObArray globals;
    statement.GetGlobalVariables(globals);
    KvlDataSourcePage::ValidateVariables(globals, statement.DataSource());
}

// Takes the attributes by value, so the settings made here apply to this sheet and not to the
// caller's later dialogs. Returns false when the sheet is left without OK, and dataSourceChanged
// then keeps its value.
bool KvlSerializeSelect::ChangeDataSource(DulSelectStatement& statement, bool& dataSourceChanged,
                                          KvlDialogAttributes attributes, CWnd* parent)
{
    attributes.DocumentIsOpening(1).ConfirmDataSourceChanges(0);
    // The callback receives the address of this local copy. That holds because DoModal runs inside
    // this method, so the copy outlives the sheet.
    attributes.ApplyCallbackFunction(ChangeDataSourceCallback).ApplyParam(reinterpret_cast<unsigned long>(&attributes));
    KvlDataSourcePage page(attributes, statement, parent);
    KvlPropertySheet sheet(kDataSourceCaption, parent);
    sheet.AddPage(&page);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (sheet.DoModal() != IDOK)
        return false;
    dataSourceChanged = true;
    return true;
}

// Called by the sheet with the statement on its new source: 1 accepts the choice, 0 does not.
// param is the address of the attributes set in ChangeDataSource.
int KvlSerializeSelect::ChangeDataSourceCallback(DulSelectStatement& statement, unsigned long param, CWnd* parent)
{
    DulDataSourceReference& reference = *statement.GetDataSourceAt(0);
    // A source that is valid with all its tables is accepted without another forced check.
    if (reference->IsValid() && !reference->HasInvalidLinks())
        return 1;
    DulSqlError error;
    reference->Validate(error, 1);
    if (error.DetailCode() == DulSqlError::ConnectCancelledByUser)
        return 0;
    const auto& attributes = *reinterpret_cast<const KvlDialogAttributes*>(param);
    // The same rule as in RecoverMissingTables: the SELECT text may be edited only if the source
    // is not limited to run time, or if the attributes ignore that limit.
    if (!attributes.AssumeSourceRunTimeOnly() &&
        (!reference->IsRunTimeAccessOnly() || attributes.IgnoreSourceRunTimeOnly()))
        return DisplayEditSelect(statement, attributes, parent) ? 1 : 0;
    DulMessageBox(ErrorText(error) + KvlLoadResourceString(kRunTimeOnly), MB_OK, parent);
    return 0;
}

// Lets the user correct the SELECT until it fits the source. True means that the statement can be
// used, either because the check found nothing or because the dialog ended with OK; cancelling the
// connection or declining the correction gives false.
bool KvlSerializeSelect::DisplayEditSelect(DulSelectStatement& statement, KvlDialogAttributes attributes,
                                           CWnd* parent)
{
    DulDataSourceReference& reference = *statement.GetDataSourceAt(0);
    DulSqlError error;
    reference->Validate(error, 1);
    if (reference->IsValid() && !reference->HasInvalidLinks())
        return true;
    if (error.DetailCode() == DulSqlError::ConnectCancelledByUser)
        return false;
    if (DulMessageBox(ErrorText(error) + "\n" + KvlLoadResourceString(kCorrectTheError), MB_YESNO, parent) != IDYES)
        return false;
    // When called from the sheet's callback, the copied attributes still carry that callback. It
    // is replaced here in the copy alone, so the sheet keeps its own.
    attributes.ExpressionTitle(kSelectTitle).ApplyCallbackFunction(ValidateSelectStatement).UsesOperators(1);
    CString text = statement.SystemText();
    KvlExpressionDialog dialog(attributes, statement, text, parent);
    return dialog.DoModal() == IDOK;
}

// Checks the edited text in stages: parsing, validation against the source, then the joins. It
// returns 1 only when all pass. A param of 0 brings no text to check and is accepted.
int KvlSerializeSelect::ValidateSelectStatement(DulSelectStatement& statement, unsigned long param, CWnd* parent)
{
    if (param == 0)
        return 1;
    const auto* record = reinterpret_cast<const KvlExpressionApplyRecord*>(param);
    DulSqlError* error = statement.SetText(*record->text);
    // Validation runs only when the text parsed; otherwise the parse error is kept and shown
    // below.
    if (error == nullptr || !error->HasError())
        error = statement.Validate(0);
    if (error != nullptr && error->HasError()) {
        DulMessageBox(ErrorText(*error), MB_OK, parent);
        return 0;
    }
    if (!KvlExpressionBuilder::ValidateJoins(statement, -1))
        return 0;
    CString text;
    // After a successful check the statement is set again from its own system text, so that form
    // replaces the text as it was typed.
    statement.GetSystemText(text);
    statement.SetText(text);
    return 1;
}
