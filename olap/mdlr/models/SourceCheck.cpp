/*
 * Tells whether a statement's data source can be used on this machine, and lets the user choose
 * another when it cannot. CheckDataSource tests a named source by finding and connecting it, and a
 * default reference by comparing ODBC driver stems with the default source. The reason it leaves
 * in error becomes part of the question that AskToChangeDataSource puts, and an empty reason
 * stands for a cancelled connection. ChangeDataSource edits a copy and leaves rebuilding the join
 * list to its caller.
 */
#include "SourceCheck.h"

#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulDataSourceReference.h>
#include <DulSelectStatement.h>
#include <KvlDataSourcePage.h>
#include <KvlDialogAttributes.h>
#include <KvlPropertySheet.h>
#include <KvlSerializeSelect.h>
#include <mfc/KvHooks.h>


namespace mdlr {

namespace {

const unsigned kTextSourceMissing = 5024;
const unsigned kTextOtherDriver = 5071;
const unsigned kTextChangeCaption = 5077;

// Connects the source: true connected; false with its message, or with an
// empty one when the user cancelled.
bool Connects(DulDataSource& source, CString& error)
{
    const DataEngineReturnStatus status = source.ConnectToDataSource();
    if (DulSucceeded(status))
        return true;
    if (status != ConnectCancelled)
        source.DataSourceError().Message(error);
    return false;
}

bool CheckNamedSource(DulDataSourceManager& sources, const CString& name, CString& error)
{
    DulDataSource* source = nullptr;
    if (!sources.DataSourceExists(name) || sources.DataSource(name, source) != Success || source == nullptr) {
        error = FormatText(kTextSourceMissing, name);
        return false;
    }
    return Connects(*source, error);
}

bool CheckDefaultDriver(DulDataSourceManager& sources, const DulDataSourceReference& reference, CString& error)
{
    DulDataSource* source = nullptr;
    if (sources.DataSource(sources.DefaultDataSourceIndex(), source) != Success || source == nullptr) {
        error = FormatText(kTextSourceMissing, "");
        return false;
    }
    CString driver;
    const DataEngineReturnStatus status = source->DataSourceDriverName(driver);
    // CheckDataSource emptied error and it stays so, which is how a cancelled connection is told
    // from a failure.
    if (status == ConnectCancelled)
        return false;
    if (!DulSucceeded(status)) {
        source->DataSourceError().Message(error);
        return false;
    }
    // Stems are compared without regard to case, so "KVODBC32.DLL" and "kvodbc.dll" count as the
    // same driver.
    if (DriverStem(driver).CompareNoCase(DriverStem(reference->GetOdbcDriverName())) == 0)
        return true;
    error = Text(kTextOtherDriver);
    return false;
}

} // namespace

CString DriverStem(const CString& driver)
{
    const int dot = driver.Find('.');
    CString stem = dot < 0 ? driver : driver.Left(dot);
    // One suffix goes at most: "drv3216.dll" is cut to "drv3216" and then to "drv32". Right(2) of
    // a shorter stem is the stem itself, which is kept.
    const CString tail = stem.Right(2);
    if (tail == "32" || tail == "16")
        stem = stem.Left(stem.GetLength() - 2);
    return stem;
}

bool CheckDataSource(DulDataSourceManager& sources, DulSelectStatement& statement, CString& error)
{
    error.Empty();
    DulDataSourceReference* reference = statement.GetDataSourceAt(0);
    if (reference == nullptr) {
        error = FormatText(kTextSourceMissing, "");
        return false;
    }
    if (!(*reference)->IsDefaultReference())
        return CheckNamedSource(sources, (*reference)->Name(), error);
    return CheckDefaultDriver(sources, *reference, error);
}

bool ChangeDataSource(DulSelectStatement& statement)
{
    if (!HostHasWindows())
        return false;
    KvlDialogAttributes attributes;
    attributes.DocumentIsOpening(1).ConfirmDataSourceChanges(0);
    attributes.ApplyCallbackFunction(KvlSerializeSelect::ChangeDataSourceCallback)
        .ApplyParam(reinterpret_cast<unsigned long>(&attributes));
    // The page works on this copy and on attributes; both are declared before it and so outlive
    // it.
    DulSelectStatement copy(statement);
    KvlDataSourcePage page(attributes, copy, nullptr);
    // The page's template and texts are in the library's language module, not the host's.
    page.SetTextSource(&TextSource());
    KvlPropertySheet sheet(Text(kTextChangeCaption), nullptr);
    sheet.SetTextSource(&TextSource());
    sheet.AddPage(&page);
    // Without the Apply button, OK is the only way to confirm, and the result of DoModal alone
    // decides whether the copy is taken.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (sheet.DoModal() != IDOK)
        return false;
    statement = copy;
    return true;
}

bool AskToChangeDataSource(DulSelectStatement& statement, unsigned question, const char* name,
                           const CString& error)
{
    // The sheet opens only after a Yes, since || stops at the first true part.
    if (MessageBox(FormatText(question, name, error), MB_YESNO | MB_ICONQUESTION) != IDYES ||
        !ChangeDataSource(statement))
        return false;
    statement.RefillJoinList();
    return true;
}

} // namespace mdlr
