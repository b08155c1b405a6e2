/*
 * Runs the data-source setup sheet over one shared set of fields. EditInSheet loads the fields
 * from the keys, installs a save function and shows the sheet modally. OK passes through OnCommand
 * to SaveAndEnd, which lets the active page finish, saves, and ends the sheet unless the save
 * failed. The caller's input is replaced only after a successful save.
 */
#include "datasourcesheet.h"

#include "applicationsetuppage.h"
#include "setuppages.h"

#include "KvDialogTexts.h"

#include <QMessageBox>
#include <QPushButton>

DataSourceSheet::DataSourceSheet(const SetupSheetInput& input, QWidget* parent)
    : CPropertySheet(IDS_CAPTION, parent), m_applications(input.applications), m_kinds(input.kinds),
      m_defaultLogFile(input.defaultLogFile)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_connection = std::make_unique<ConnectionSetupPage>();
    m_applicationsPage = std::make_unique<ApplicationSetupPage>();
    m_options = std::make_unique<OptionsSetupPage>();
    m_logging = std::make_unique<LoggingSetupPage>();
    m_translation = std::make_unique<TranslationSetupPage>();
}

DataSourceSheet::~DataSourceSheet()
{
    // The pages belong to this class's unique_ptr members, which are destroyed before the base
    // class, so the sheet has to let go of them first.
    for (SetupPage* page : Pages())
        RemovePage(page);
}

std::vector<SetupPage*> DataSourceSheet::Pages() const
{
    return {m_connection.get(), m_applicationsPage.get(), m_options.get(), m_logging.get(), m_translation.get()};
}

BOOL DataSourceSheet::OnInitDialog()
{
    for (SetupPage* page : Pages())
        AddPage(page);
    BOOL result = CPropertySheet::OnInitDialog();
    CheckOk();
    return result;
}

BOOL DataSourceSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low 16 bits hold the control id. Without a save function, OK takes the base class's
    // ordinary route.
    if ((wParam & 0xFFFF) != IDOK || !m_save)
        return CPropertySheet::OnCommand(wParam, lParam);
    SaveAndEnd();
    return TRUE;
}

void DataSourceSheet::SaveAndEnd()
{
    CPropertyPage* page = GetActivePage();
    // The active page can refuse to be left; nothing is saved then and the sheet stays open.
    if (page != nullptr && !page->OnKillActive())
        return;
    QString error;
    m_outcome = m_save(error);
    if (m_outcome == SheetOutcome::Failed)
        QMessageBox::warning(this, windowTitle(), error);
    else
        PressOK();
}

void DataSourceSheet::CheckOk()
{
    // A name that UsableName would alter is emptied as a whole rather than repaired, which also
    // leaves OK disabled until another is given.
    if (UsableName(m_fields.name) != m_fields.name)
        NameEdited(QString());
    const bool ready = !m_fields.name.trimmed().isEmpty() && !m_fields.system.trimmed().isEmpty();
    if (auto* ok = GetDlgItem<QPushButton>(IDOK))
        ok->setEnabled(ready);
}

void DataSourceSheet::DeriveLogFile()
{
    // Only an empty value is filled in, so a log file already given survives a later change of
    // name.
    if (m_fields.logFile.isEmpty() && m_defaultLogFile)
        m_fields.logFile = m_defaultLogFile(m_fields.name.trimmed());
}

void DataSourceSheet::NameEdited(const QString& name)
{
    m_fields.name = UsableName(name);
    for (SetupPage* page : Pages())
        page->ShowName(m_fields.name);
}

void DataSourceSheet::DescriptionEdited(const QString& description)
{
    m_fields.description = description;
    for (SetupPage* page : Pages())
        page->ShowDescription(description);
}

SheetOutcome EditInSheet(SetupSheetInput& input, const KvDialogTextSource* texts, QWidget* parent)
{
    SetupText text = [texts](unsigned id) {
        QString found;
        if (texts != nullptr)
            texts->FindString(id, found);
        return found;
    };
    DataSourceSheet sheet(input, parent);
    sheet.SetTextSource(texts);
    SetupFields loaded = FieldsFromKeys(input.name, input.keys, text);
    // Converted before it becomes the baseline for comparison; otherwise the path shown on the
    // page would differ from the loaded value and count as a change by the user.
    if (input.logFilePath && !loaded.logFile.isEmpty())
        loaded.logFile = input.logFilePath(loaded.logFile);
    sheet.Fields() = loaded;
    SetupSheetInput edited;
    sheet.SetSave([&](QString& error) {
        // Each attempt starts again from the input, so keys set by a failed save do not carry over
        // into the next one.
        edited = input;
        edited.name = sheet.Fields().name.trimmed();
        edited.applications = sheet.Applications();
        KeysFromFields(sheet.Fields(), loaded, edited.keys, text);
        return input.save ? input.save(edited, error) : SheetOutcome::Saved;
    });
    if (sheet.DoModal() != IDOK)
        return SheetOutcome::Cancelled;
    // A declined save also ends the sheet with IDOK, so the outcome decides whether the input is
    // replaced.
    if (sheet.Outcome() == SheetOutcome::Saved)
        input = edited;
    return sheet.Outcome();
}
