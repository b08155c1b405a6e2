/*
 * Sets up four option pages whose constructors tie controls to keys in one data source's ODBC.INI
 * section through the helpers of OptionPage. Two pages also handle a Browse button, which puts the
 * chosen path into an edit box and marks the page modified; other commands go to the base class.
 * PickAmong supplies the rule by which stored text selects a button.
 */
#include "propedpages.h"

#include "kvodbctcsheets.h"
#include "savefiledialog.h"
#include "sheetprofile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The button a value picks: the first listed value it equals (after
// upper-casing when asked), else the fallback.
ChoiceOption::Pick PickAmong(QStringList values, int fallback, bool upperCase)
{
    // Captures copies, because the returned function outlives this call. Only the stored text is
    // upper-cased, so the listed values must already be in capitals: with YES, NO, IGNORE and
    // fallback 0, "no" gives 1 and "maybe" gives 0.
    return [values, fallback, upperCase](const QString& stored) {
        const qsizetype index = values.indexOf(upperCase ? stored.toUpper() : stored);
        return index < 0 ? fallback : static_cast<int>(index);
    };
}

void Browse(OptionPage* page, int editId, unsigned titleId, unsigned filterId, const QString& initial)
{
    auto* edit = page->GetDlgItem<QLineEdit>(editId);
    const QString chosen = AskSaveFile(page, page->LoadString(titleId), page->LoadString(filterId), initial);
    // Cancel gives an empty path; the box then keeps its text and the page is not marked modified.
    if (chosen.isEmpty() || edit == nullptr)
        return;
    edit->setText(chosen);
    page->SetModified();
}
}  // namespace

PropEdP4::PropEdP4(const QString& dataSource) : OptionPage(IDD, dataSource, SheetProfile::kOdbcIni)
{
    ShowSectionName();
    AddSwitch(IDC_LOGIN, "LoginRequired");
    AddSwitch(IDC_COLLECTION, "CollectionRequired");
    AddSwitch(IDC_STMT_CURLIB, "StmtCurlibPrompt");
    AddSwitch(IDC_AVOID_ALIAS, "AvoidAliasNames");
    // The button ids, the texts and the PickAmong list run in parallel, so a new choice must go
    // into all three at the same position.
    AddChoice(IDC_ASYNC, {IDC_ASYNC_YES, IDC_ASYNC_NO, IDC_ASYNC_IGNORE}, "AsyncStmts", {"Yes", "No", "Ignore"},
              PickAmong({"YES", "NO", "IGNORE"}, 0, true));
    AddText(IDC_INIT_FILE_LABEL, IDC_INIT_FILE, "InitializationFile", IDC_BROWSE);
}

BOOL PropEdP4::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam != IDC_BROWSE)
        return OptionPage::OnCommand(wParam, lParam);
    Browse(this, IDC_INIT_FILE, IDS_BROWSE_TITLE, IDS_BROWSE_FILTER, GetDlgItemText(IDC_INIT_FILE));
    return TRUE;
}

PropEdP2::PropEdP2(const QString& dataSource) : OptionPage(IDD, dataSource, SheetProfile::kOdbcIni)
{
    ShowSectionName();
    AddSwitch(IDC_DUMP_INPUT, "DumpInput");
    AddSwitch(IDC_DUMP_OUTPUT, "DumpOutput");
    // The name is captured by copy, so the function does not depend on the constructor's reference
    // parameter.
    AddText(IDC_LOG_FILE_LABEL, IDC_LOG_FILE, "LogFile", IDC_BROWSE,
            [dataSource] { return DataSourceLogFile(dataSource); });
    AddChoice(IDC_LOGGING, {IDC_NO_LOGGING, IDC_WARNINGS, IDC_ALL_MESSAGES}, "LogLevel",
              {"No Logging", "Warnings and Errors", "All Messages"},
              PickAmong({"NO LOGGING", "WARNINGS AND ERRORS", "ALL MESSAGES"}, 0, true));
    // Position decides, not the id: "1" has index 1 and picks IDC_HOST_ONE, although its id, 181,
    // is below that of IDC_HOST_ZERO, 182.
    AddChoice(IDC_HOST_LOG, {IDC_HOST_ZERO, IDC_HOST_ONE, IDC_HOST_TWO}, "HostLogLevel", {"0", "1", "2"},
              PickAmong({"0", "1", "2"}, 0, false));
}

BOOL PropEdP2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam != IDC_BROWSE)
        return OptionPage::OnCommand(wParam, lParam);
    // The stored log file, not the box's text, is where the dialog starts.
    const QString stored = SheetProfile::Read(Section(), "LogFile", SheetProfile::kOdbcIni);
    Browse(this, IDC_LOG_FILE, IDS_BROWSE_TITLE, IDS_BROWSE_FILTER, stored);
    return TRUE;
}

PropEdP1::PropEdP1(const QString& dataSource) : OptionPage(IDD, dataSource, SheetProfile::kOdbcIni)
{
    ShowSectionName();
    AddSwitch(IDC_JOURNALS, "UseJournals");
    AddSwitch(IDC_COMPRESSION, "Compression", "On", "Off");
    // Connection optimisation is not offered: both controls stay disabled and
    // the stored limit is left as it is.
    auto* optimize = KvControl<QCheckBox>(this, IDC_OPTIMIZE);
    optimize->setEnabled(false);
    AddWide(optimize);
    QLineEdit* limit = AddEditRow(IDC_LIMIT_LABEL, IDC_LIMIT, 0);
    limit->setMaxLength(2);
    limit->setEnabled(false);
}

PropEdP3::PropEdP3(const QString& dataSource) : OptionPage(IDD, dataSource, SheetProfile::kOdbcIni)
{
    ShowSectionName();
    AddSwitch(IDC_AUTO_PARAMETERS, "AutoParameterize");
    auto* cache = KvControl<QCheckBox>(this, IDC_STATEMENT_CACHE);
    AddWide(cache);
    // Qt emits clicked for the user's clicks but not for setChecked, so setting the box in code
    // does not mark the page modified through this connection.
    connect(cache, &QCheckBox::clicked, this, [this] { SetModified(); });
    Bind(std::make_unique<CountSwitchOption>(cache, QStringList{"DALOptimizationCount", "DMLOptimizationCount"},
                                             "20", "0"));
    // Stored "0" has index 1 and picks IDC_LEVEL_SQL400; text outside the list, empty included,
    // falls back to index 4, IDC_LEVEL_FULL.
    AddChoice(IDC_LEVEL, {IDC_LEVEL_OFF, IDC_LEVEL_SQL400, IDC_LEVEL_NATIVE, IDC_LEVEL_HOST, IDC_LEVEL_FULL},
              "SQLOptimizationLevel", {"-1", "0", "1", "2", "3"}, PickAmong({"-1", "0", "1", "2", "3"}, 4, false));
}
