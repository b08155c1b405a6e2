/*
 * Builds the pages of the driver-wide settings sheet. The constructors create the controls and
 * bind them to keys of odbcinst.ini; OptionPage then loads them when the page opens and writes the
 * changed ones on OK. Two special controls handle a size with a fallback and a trace choice spread
 * over two keys. The version page binds nothing and only fills its labels.
 */
#include "installpages.h"

#include "driverversions.h"
#include "optionrules.h"
#include "savefiledialog.h"
#include "sheetprofile.h"

#include "CPropertySheet.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr const char* kDefaultSize = "3000000";
constexpr int kSizeChars = 9;

// Zero is let through by a test of its own, beside the positive numbers.
bool IsUsableSize(const QString& size) { return OptionRules::IsPositiveNumber(size) || size == "0"; }

// The catalog's size: an unusable stored size shows the default.
class SizeOption : public OptionControl {
public:
    SizeOption(QLineEdit* edit) : OptionControl({"CatalogFileMaxSize"}), m_edit(edit) {}
    void Show(const QStringList& stored) override
    {
        const QString size = stored.value(0);
        // With "abc" stored the box shows 3000000. The page takes its starting values after this
        // call, so the default is not written back unless the user edits the box.
        m_edit->setText(IsUsableSize(size) ? size : kDefaultSize);
        // A longer stored size is shown whole, never cut.
        m_edit->setMaxLength(std::max<int>(kSizeChars, static_cast<int>(m_edit->text().size())));
    }
    QStringList Values() const override { return {m_edit->text()}; }

private:
    QLineEdit* m_edit;
};

// When to trace: Trace on alone traces all the time, as the Driver Manager
// does; with TraceAutoStop on as well, one time.
class TraceOption : public OptionControl {
public:
    TraceOption(std::vector<QRadioButton*> buttons) : OptionControl({"Trace", "TraceAutoStop"}), m_buttons(buttons) {}
    void Show(const QStringList& stored) override
    {
        const bool on = OptionRules::IsTicked(stored.value(0));
        const bool once = OptionRules::IsTicked(stored.value(1));
        // With Trace off the second key is ignored and the first button is chosen. Trace "1" with
        // TraceAutoStop "1" picks index 1, and Trace "1" alone picks index 2.
        m_buttons[!on ? 0 : once ? 1 : 2]->setChecked(true);
    }
    // The values stand in the order of the keys given to the base class. Going from always to once
    // turns "1", "0" into "1", "1", so only TraceAutoStop is written.
    QStringList Values() const override
    {
        if (m_buttons[1]->isChecked())
            return {"1", "1"};
        if (m_buttons[2]->isChecked())
            return {"1", "0"};
        return {"0", "0"};
    }

private:
    std::vector<QRadioButton*> m_buttons;  // never, once, always
};
}  // namespace

PropInP2::PropInP2() : OptionPage(IDD, "Kestrova Options", SheetProfile::kOdbcInstIni)
{
    auto* explanation = KvControl<QLabel>(this, IDC_EXPLANATION);
    explanation->setWordWrap(true);
    AddWide(explanation);
    AddText(IDC_PATH_LABEL, IDC_PATH, "CatalogFilePath", 0);
    // The row is built without AddText, since that would bind a plain text option with no check of
    // the size. The edit signal therefore has to be connected here.
    QLineEdit* size = AddEditRow(IDC_SIZE_LABEL, IDC_SIZE, 0);
    connect(size, &QLineEdit::textEdited, this, [this] { SetModified(); });
    Bind(std::make_unique<SizeOption>(size));
}

void PropInP2::OnOK()
{
    auto* size = GetDlgItem<QLineEdit>(IDC_SIZE);
    // The text must be corrected before the base class runs, because that reads the box and writes
    // it. If the page opened with 3000000 and "x" was typed, the box returns to 3000000 and
    // nothing is written.
    if (!IsUsableSize(size->text())) {
        size->setText(kDefaultSize);
        QMessageBox::information(this, Sheet() ? Sheet()->windowTitle() : QString(), LoadString(IDS_INCORRECT_VALUE));
    }
    OptionPage::OnOK();
}

PropInP4::PropInP4() : CPropertyPage(IDD)
{
    auto* layout = new QVBoxLayout(this);
    for (int id : {IDC_PROGRAM, IDC_DRIVER, IDC_MANAGER})
        layout->addWidget(KvControl<QLabel>(this, id));
    layout->addStretch();
}

BOOL PropInP4::OnInitDialog()
{
    SetDlgItemText(IDC_PROGRAM, LoadString(IDS_PROGRAM));
    const QString driver = DriverVersion(QCoreApplication::applicationDirPath() + "/KVODBC.so");
    SetDlgItemText(IDC_DRIVER, driver.isEmpty() ? LoadString(IDS_NO_DRIVER_VERSION)
                                                : LoadString(IDS_DRIVER_VERSION).arg(driver));
    QString manager;
    // There are three outcomes: no environment gives the "no manager" text, a known version is
    // shown, and an environment without a version leaves the label as it was.
    if (!ManagerVersion(manager))
        SetDlgItemText(IDC_MANAGER, LoadString(IDS_NO_MANAGER));
    else if (!manager.isEmpty())
        SetDlgItemText(IDC_MANAGER, LoadString(IDS_MANAGER_VERSION).arg(manager));
    return CPropertyPage::OnInitDialog();
}

// The Driver Manager's own trace settings: section "ODBC" of odbcinst.ini.
PropInP5::PropInP5() : OptionPage(IDD, "ODBC", SheetProfile::kOdbcInstIni)
{
    auto* when = KvControl<QGroupBox>(this, IDC_WHEN);
    auto* whenLayout = new QVBoxLayout(when);
    std::vector<QRadioButton*> buttons;
    // The order of the ids must stay never, once, always, as TraceOption picks and reads the
    // buttons by index.
    for (int id : {IDC_NEVER, IDC_ONCE, IDC_ALWAYS}) {
        auto* button = KvControl<QRadioButton>(when, id);
        whenLayout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this] { SetModified(); });
        buttons.push_back(button);
    }
    AddWide(when);
    Bind(std::make_unique<TraceOption>(std::move(buttons)));
    auto* file = KvControl<QGroupBox>(this, IDC_FILE_GROUP);
    auto* fileLayout = new QVBoxLayout(file);
    // EditRow creates the edit box that the next line looks up by its id, so it has to run first.
    // The row goes into the group box rather than the page's grid.
    fileLayout->addLayout(EditRow(IDC_FILE, IDC_BROWSE));
    BindText(GetDlgItem<QLineEdit>(IDC_FILE), "TraceFile");
    AddWide(file);
}

BOOL PropInP5::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam != IDC_BROWSE)
        return OptionPage::OnCommand(wParam, lParam);
    auto* edit = GetDlgItem<QLineEdit>(IDC_FILE);
    const QString chosen =
        AskSaveFile(this, LoadString(IDS_BROWSE_TITLE), LoadString(IDS_BROWSE_FILTER), edit->text());
    if (!chosen.isEmpty()) {
        edit->setText(chosen);
        // Setting the text from code does not emit textEdited, so the change must be marked here.
        // A cancelled dialog returns an empty name and leaves both the text and the mark alone.
        SetModified();
    }
    return TRUE;
}

PropInP6::PropInP6() : OptionPage(IDD, "Kestrova_DBCS", SheetProfile::kOdbcInstIni)
{
    // The button order matches the values: " 5035 " is trimmed and picks the second button, while
    // anything else, including a missing or non-numeric value, picks the first.
    AddChoice(IDC_LANGUAGE, {IDC_UPPER, IDC_UPPER_LOWER}, "DBCSHostCCSID", {"5026", "5035"},
              [](const QString& stored) { return stored.trimmed().toInt() == 5035 ? 1 : 0; });
}
