/*
 * Builds the pages of the data-source sheet and carries the user's edits into the SetupFields that
 * the sheet owns and all pages share. SetupPage lays out the name and description rows, reports
 * their edits to the sheet and watches for fields losing the focus; the derived constructors add
 * their own rows below. Most other values move in DoDataExchange, but the connection type, the
 * system and the log file are also stored while the page is in use, because the layout, the name
 * or the default log file depends on them.
 */
#include "setuppages.h"

#include "datasourcesheet.h"
#include "labelledrow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {
constexpr int kNameChars = 32;
constexpr int kLocalNameChars = 8;
constexpr int kHostProgramChars = 10;
constexpr int kPortDigits = 5;
constexpr int kFirstPort = 5000;
constexpr int kLastPort = 65535;
constexpr int kYearWindowChars = 2;

// Limits an edit to limit characters without cutting a longer value it
// was loaded with: a value the user leaves alone is written back whole.
void LimitKeepingValue(QLineEdit* edit, int limit)
{
    // QLineEdit cuts its text when the maximum drops below the length, so the larger of the two
    // counts: limit 8 with a loaded text of 12 characters gives 12. The text must therefore be in
    // the edit before this is called.
    edit->setMaxLength(std::max<int>(limit, static_cast<int>(edit->text().size())));
}

} // namespace

// --- every page: name and description --------------------------------------

SetupPage::SetupPage(UINT templateId, UINT captionId)
    : CPropertyPage(templateId, captionId), m_name(KvControl<QLineEdit>(this, IDC_NAME)),
      m_description(KvControl<QLineEdit>(this, IDC_DESCRIPTION)), m_grid(new QGridLayout)
{
    m_name->setMaxLength(kNameChars);
    AddRow(IDC_NAME_LABEL, m_name);
    AddRow(IDC_DESCRIPTION_LABEL, m_description);
    m_grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addStretch();
    // textEdited comes from typing and not from setText(), so ShowName() does not report back to
    // the sheet.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& name) {
        Owner().NameEdited(name);
        Owner().CheckOk();
    });
    connect(m_description, &QLineEdit::textEdited, this,
            [this](const QString& description) { Owner().DescriptionEdited(description); });
    // Lets eventFilter see the name lose the focus, upon which the sheet may derive the log file.
    m_name->installEventFilter(this);
}

void SetupPage::AddRow(int labelId, QWidget* field)
{
    AddLabelledRow(m_grid, KvControl<QLabel>(this, labelId), field);
}

void SetupPage::AddRow(int labelId, QLayout* fields, QWidget* buddy)
{
    auto* label = KvControl<QLabel>(this, labelId);
    label->setBuddy(buddy);
    const int row = m_grid->rowCount();
    m_grid->addWidget(label, row, 0);
    m_grid->addLayout(fields, row, 1);
}

void SetupPage::AddWide(QWidget* control)
{
    m_grid->addWidget(control, m_grid->rowCount(), 0, 1, 2);
}

// The cast is unchecked: a page must sit in a DataSourceSheet, and neither Owner() nor Fields()
// may be used before it does, so not in the constructors.
DataSourceSheet& SetupPage::Owner() const { return *static_cast<DataSourceSheet*>(Sheet()); }

SetupFields& SetupPage::Fields() const { return Owner().Fields(); }

void SetupPage::ShowName(const QString& name)
{
    // Setting the same text again would move the cursor to the end and drop the undo history while
    // the user types.
    if (m_name->text() == name)
        return;
    // A stored name longer than the field is shown whole, never cut (and so renamed).
    m_name->setMaxLength(std::max<int>(kNameChars, static_cast<int>(name.size())));
    m_name->setText(name);
}

void SetupPage::ShowDescription(const QString& description)
{
    if (m_description->text() != description)
        m_description->setText(description);
}

BOOL SetupPage::OnSetActive()
{
    // The name and description may have been edited on another page since this one was last shown,
    // so they are fetched anew at each activation.
    ShowName(Fields().name);
    ShowDescription(Fields().description);
    BOOL shown = CPropertyPage::OnSetActive();
    Owner().CheckOk();
    return shown;
}

bool SetupPage::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed here and still goes on to the base class, so the edit handles its
    // focus change as usual.
    if (event->type() == QEvent::FocusOut)
        OnFieldLeft(watched);
    return CPropertyPage::eventFilter(watched, event);
}

void SetupPage::OnFieldLeft(QObject*)
{
    Owner().DeriveLogFile();
}

// --- connection ------------------------------------------------------------

ConnectionSetupPage::ConnectionSetupPage()
    : SetupPage(IDD, IDS_CAPTION), m_type(KvControl<QComboBox>(this, IDC_TYPE)),
      m_systemEdit(KvControl<QLineEdit>(this, IDC_SYSTEM_EDIT)), m_systemList(KvControl<QComboBox>(this, IDC_SYSTEM_LIST))
{
    // Must come before the uses of lineEdit() below, which is null for a combo box that is not
    // editable.
    m_systemList->setEditable(true);
    m_systemList->setInsertPolicy(QComboBox::NoInsert);
    AddRow(IDC_TYPE_LABEL, m_type);
    auto* systems = new QHBoxLayout;
    // The edit and the list share one row; FillSystems shows one of them and hides the other.
    systems->addWidget(m_systemEdit);
    systems->addWidget(m_systemList);
    AddRow(IDC_SYSTEM_LABEL, systems, m_systemEdit);
    // Each sentence stands above the field it speaks of.
    AddWide(KvControl<QLabel>(this, IDC_TCP_LABEL));
    AddRow(IDC_PORT_LABEL, KvControl<QLineEdit>(this, IDC_PORT));
    AddRow(IDC_LOCAL_NAME_LABEL, KvControl<QLineEdit>(this, IDC_LOCAL_NAME));
    AddWide(KvControl<QLabel>(this, IDC_APPC_LABEL));
    AddRow(IDC_HOST_PROGRAM_LABEL, KvControl<QLineEdit>(this, IDC_HOST_PROGRAM));
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { LayOutForType(); });
    connect(m_systemEdit, &QLineEdit::textEdited, this, [this](const QString& s) { SystemEdited(s); });
    connect(m_systemList->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& s) { SystemEdited(s); });
    // Picking an entry does not raise textEdited, so the choice is reported through activated,
    // which Qt sends for the user's choices and not for changes made by code.
    connect(m_systemList, &QComboBox::activated, this, [this] { SystemEdited(m_systemList->currentText()); });
    m_systemEdit->installEventFilter(this);
    m_systemList->lineEdit()->installEventFilter(this);
}

const ConnectionKind* ConnectionSetupPage::Kind() const
{
    // The box is filled in the order of Kinds(), so its index is also the index there. With
    // nothing chosen the index is -1 and the result null, which the callers must expect.
    int index = m_type->currentIndex();
    return index >= 0 && index < Owner().Kinds().size() ? &Owner().Kinds()[index] : nullptr;
}

BOOL ConnectionSetupPage::OnInitDialog()
{
    // The stored type when it is offered, else the first; filling the list
    // must not lay out (and so choose) a type before that.
    const QString stored = Fields().connectionType;
    {
        const QSignalBlocker quiet(m_type);
        for (const ConnectionKind& kind : Owner().Kinds())
            m_type->addItem(kind.name);
        // MatchFixedString ignores case. A type that is not found gives -1, which max() turns into
        // the first entry.
        m_type->setCurrentIndex(std::max(0, m_type->findText(stored, Qt::MatchFixedString)));
    }
    // The blocked signal has not laid out the page, so it is done here once. This also stores the
    // type shown, which replaces a stored type that is no longer offered.
    LayOutForType();
    BOOL result = SetupPage::OnInitDialog();
    // The data source named like the default section must keep its name, so its edit is disabled.
    if (Fields().name.compare(LoadString(DataSourceSheet::IDS_DEFAULT_SECTION), Qt::CaseInsensitive) == 0)
        GetDlgItem(IDC_NAME)->setEnabled(false);
    // The limits are measured on the loaded texts, so they come after the base call, which fills
    // the fields as MFC's does.
    LimitKeepingValue(GetDlgItem<QLineEdit>(IDC_LOCAL_NAME), kLocalNameChars);
    LimitKeepingValue(GetDlgItem<QLineEdit>(IDC_HOST_PROGRAM), kHostProgramChars);
    LimitKeepingValue(GetDlgItem<QLineEdit>(IDC_PORT), kPortDigits);
    return result;
}

void ConnectionSetupPage::LayOutForType()
{
    // Stored at once rather than at the next exchange, so the shared fields match the layout that
    // is shown.
    Fields().connectionType = m_type->currentText();
    ShowFieldsFor(Kind());
    FillSystems(Kind());
}

// A port for TCP/IP; the host program, and the local name where the APPC
// kind takes one, for the others.
void ConnectionSetupPage::ShowFieldsFor(const ConnectionKind* kind)
{
    // Everything that depends on the type is hidden first, so nothing of the former type stays
    // visible.
    for (int id : {IDC_APPC_LABEL, IDC_LOCAL_NAME_LABEL, IDC_LOCAL_NAME, IDC_PORT_LABEL, IDC_PORT, IDC_TCP_LABEL,
                   IDC_HOST_PROGRAM_LABEL, IDC_HOST_PROGRAM})
        GetDlgItem(id)->setVisible(false);
    std::vector<int> shown;
    // TCP/IP is tested first, so a kind with both flags gets the port. With no kind at all the
    // last branch applies: the APPC sentence and the host program.
    if (kind != nullptr && kind->tcpIp)
        shown = {IDC_TCP_LABEL, IDC_PORT_LABEL, IDC_PORT};
    else if (kind != nullptr && kind->localName)
        shown = {IDC_LOCAL_NAME_LABEL, IDC_LOCAL_NAME, IDC_HOST_PROGRAM_LABEL, IDC_HOST_PROGRAM};
    else
        shown = {IDC_APPC_LABEL, IDC_HOST_PROGRAM_LABEL, IDC_HOST_PROGRAM};
    for (int id : shown)
        GetDlgItem(id)->setVisible(true);
}

// The kind's systems in the list, which then stands for the edit; the
// remembered system chosen, or typed when not listed, or the first.
void ConnectionSetupPage::FillSystems(const ConnectionKind* kind)
{
    // A remembered system longer than the kind allows is not cut: limit 8 with a stored name of 12
    // characters gives 12. With no kind the limit is 32.
    const int limit = std::max<int>(kind ? kind->systemNameLimit : 32, static_cast<int>(Fields().system.size()));
    m_systemEdit->setMaxLength(limit);
    m_systemList->lineEdit()->setMaxLength(limit);
    // Clearing and refilling raises neither textEdited nor activated, so SystemEdited does not run
    // and the remembered system survives a change of type.
    m_systemList->clear();
    if (kind != nullptr)
        m_systemList->addItems(kind->systems);
    const bool listed = m_systemList->count() > 0;
    m_systemList->setVisible(listed);
    m_systemEdit->setVisible(!listed);
    // The label's shortcut must lead to the control that is visible.
    GetDlgItem<QLabel>(IDC_SYSTEM_LABEL)->setBuddy(listed ? static_cast<QWidget*>(m_systemList) : m_systemEdit);
    m_systemEdit->setText(listed ? QString() : Fields().system);
    if (!listed)
        return;
    if (Fields().system.isEmpty())
        m_systemList->setCurrentIndex(0);
    else
        m_systemList->setEditText(Fields().system);
    // With no remembered system the first one listed has just been chosen; storing it makes it
    // count without an edit by the user.
    Fields().system = m_systemList->currentText();
}

void ConnectionSetupPage::DoDataExchange(CDataExchange* pDX)
{
    const bool listed = m_systemList->count() > 0;
    if (pDX->m_bSaveAndValidate) {
        // Two controls stand for one value, so the system is read by hand from the one in use, by
        // the same test that FillSystems applies.
        Fields().system = listed ? m_systemList->currentText() : m_systemEdit->text();
        Fields().connectionType = m_type->currentText();
    }
    DDX_Text(pDX, IDC_LOCAL_NAME, Fields().localName);
    DDX_Text(pDX, IDC_HOST_PROGRAM, Fields().hostProgram);
    const ConnectionKind* kind = Kind();
    // The port is exchanged and checked for TCP/IP alone. For another kind its edit is hidden, and
    // a stored port of 0, outside 5000 to 65535, would otherwise hold the user on a page that
    // shows no port.
    if (kind != nullptr && kind->tcpIp) {
        DDX_Text(pDX, IDC_PORT, Fields().port);
        DDV_MinMaxInt(pDX, Fields().port, kFirstPort, kLastPort);
    }
}

void ConnectionSetupPage::SystemEdited(const QString& system)
{
    // Stored before the sheet is told, so that CheckOk judges the new system.
    Fields().system = system;
    if (m_nameFollowsSystem)
        Owner().NameEdited(system);
    Owner().CheckOk();
}

bool ConnectionSetupPage::eventFilter(QObject* watched, QEvent* event)
{
    const bool systemField = watched == m_systemEdit || watched == m_systemList->lineEdit();
    // The name follows the system name while the name is empty or the same.
    if (systemField && event->type() == QEvent::FocusIn)
        m_nameFollowsSystem = Fields().name.isEmpty() || Fields().name == Fields().system;
    if (systemField && event->type() == QEvent::FocusOut)
        m_nameFollowsSystem = false;
    return SetupPage::eventFilter(watched, event);
}

// --- options, logging, translation -----------------------------------------

OptionsSetupPage::OptionsSetupPage() : SetupPage(IDD, IDS_CAPTION)
{
    AddWide(KvControl<QCheckBox>(this, IDC_COMPRESSION));
    AddWide(KvControl<QCheckBox>(this, IDC_YEAR_WINDOW_ON));
    auto* yearWindow = KvControl<QLineEdit>(this, IDC_YEAR_WINDOW);
    auto* row = new QHBoxLayout;
    row->addWidget(yearWindow);
    row->addStretch();
    AddRow(IDC_YEAR_WINDOW_LABEL, row, yearWindow);
}

void OptionsSetupPage::DoDataExchange(CDataExchange* pDX)
{
    // DDX_Check works on an int, so the flags travel through copies. When loading they come back
    // unchanged; when saving they take the state of the boxes.
    int compression = Fields().compression ? 1 : 0;
    int yearWindowOn = Fields().yearWindowOn ? 1 : 0;
    DDX_Check(pDX, IDC_COMPRESSION, compression);
    DDX_Check(pDX, IDC_YEAR_WINDOW_ON, yearWindowOn);
    DDX_Text(pDX, IDC_YEAR_WINDOW, Fields().yearWindow);
    Fields().compression = compression == 1;
    Fields().yearWindowOn = yearWindowOn == 1;
    // Only after loading, when the text is in the edit: a stored 1999 raises the limit from 2 to
    // 4.
    if (!pDX->m_bSaveAndValidate)
        LimitKeepingValue(GetDlgItem<QLineEdit>(IDC_YEAR_WINDOW), kYearWindowChars);
}

LoggingSetupPage::LoggingSetupPage() : SetupPage(IDD, IDS_CAPTION)
{
    for (int id : {IDC_NO_LOGGING, IDC_ERRORS, IDC_ALL})
        AddWide(KvControl<QRadioButton>(this, id));
    auto* logFile = KvControl<QLineEdit>(this, IDC_LOG_FILE);
    AddRow(IDC_LOG_FILE_LABEL, logFile);
    // The radio buttons are watched too, so leaving any of these controls reaches OnFieldLeft.
    for (int id : {IDC_NO_LOGGING, IDC_ERRORS, IDC_ALL, IDC_LOG_FILE})
        GetDlgItem(id)->installEventFilter(this);
    // clicked is not raised when code sets a button, so loading the page does not count as a
    // change.
    for (int id : {IDC_NO_LOGGING, IDC_ERRORS, IDC_ALL})
        connect(GetDlgItem<QRadioButton>(id), &QRadioButton::clicked, this, [this] { m_changed = true; });
    connect(logFile, &QLineEdit::textEdited, this, [this] { m_changed = true; });
}

BOOL LoggingSetupPage::OnKillActive()
{
    // The base call comes first because it can refuse the change of page, and because it brings
    // the typed file name into the fields that the offer reads.
    if (!SetupPage::OnKillActive())
        return FALSE;
    OfferToDeleteLogFile();
    return TRUE;
}

// A changed logging setting starts a new log: the old file may go.
void LoggingSetupPage::OfferToDeleteLogFile()
{
    if (!m_changed)
        return;
    // Cleared before the question, whose box can take the focus and lead back here through
    // OnFieldLeft. One change so gives at most one offer, whatever the answer.
    m_changed = false;
    const QFileInfo file(Fields().logFile);
    if (Fields().logFile.isEmpty() || !file.exists())
        return;
    const QString question = LoadString(IDS_DELETE_LOG_FILE) + " " + file.absoluteFilePath() + " ?";
    const QString title = LoadString(IDS_DRIVER_TITLE);
    if (QMessageBox::question(this, title, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // A failed delete is reported but does not keep the user on the page.
    if (!QFile::remove(file.absoluteFilePath()))
        QMessageBox::warning(this, title, LoadString(IDS_LOG_FILE_NOT_DELETED));
}

void LoggingSetupPage::DoDataExchange(CDataExchange* pDX)
{
    // DDX_Radio gives the position within the group, so the order of the buttons must match the
    // levels: none 0, errors 1, all 2.
    DDX_Radio(pDX, IDC_NO_LOGGING, Fields().logLevel);
    DDX_Text(pDX, IDC_LOG_FILE, Fields().logFile);
}

// The log file as typed, then the default when it is empty, shown at once.
void LoggingSetupPage::OnFieldLeft(QObject* field)
{
    // The typed text must be stored before the base call derives a default, and whether it was
    // empty must be noted before that call fills it. If the user empties the field and leaves it,
    // the default appears and, when such a file exists, the offer follows at once. This also runs
    // for the name edit, which the base class watches.
    Fields().logFile = GetDlgItemText(IDC_LOG_FILE);
    const bool derived = Fields().logFile.isEmpty();
    SetupPage::OnFieldLeft(field);
    SetDlgItemText(IDC_LOG_FILE, Fields().logFile);
    if (derived && !Fields().logFile.isEmpty())
        OfferToDeleteLogFile();
}

TranslationSetupPage::TranslationSetupPage() : SetupPage(IDD, IDS_CAPTION)
{
    AddWide(KvControl<QCheckBox>(this, IDC_TRANSLATION));
}

void TranslationSetupPage::DoDataExchange(CDataExchange* pDX)
{
    // The flag goes through an int for DDX_Check, as on the options page.
    int translation = Fields().translation ? 1 : 0;
    DDX_Check(pDX, IDC_TRANSLATION, translation);
    Fields().translation = translation == 1;
}
