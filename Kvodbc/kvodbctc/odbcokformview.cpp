/*
 * Runs the main form: it lists the data sources with their connection counters and carries out the
 * button commands on the selected one. OnInitialUpdate must follow construction, since it sets the
 * texts, places the headings, allocates the ODBC environment and fills the list. Buttons arrive
 * through OnCommand; those that change data sources or parked connections end by calling FillList,
 * which reads everything again. A test writes its lines back through the TestWindow methods. The
 * driver module is loaded for each use and closed again, so no handle to it is kept in the form.
 */
#include "odbcokformview.h"

#include "adddatasourcedlg.h"
#include "connecttext.h"
#include "dialogunits.h"
#include "driverlog.h"
#include "driverstatus.h"
#include "kvodbctcsheets.h"
#include "odbcsources.h"
#include "tabstopdelegate.h"
#include "tctexts.h"

#include "KvWindowMessage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <odbcinst.h>
#include <sqlext.h>

namespace {
// The list's tab stops, in dialog units.
constexpr int kOptimizedStop = 116;
constexpr int kActiveStop = 152;
constexpr int kApplicationChars = 100;
constexpr int kDescriptionChars = 64;
constexpr int kLimitChars = 20;

// Written only by OnSelectionChanged. It keeps the last name when the list becomes empty, so it
// does not show whether anything is selected now.
QString g_currentDataSource;

// The wait cursor for the length of a test.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

COdbcOkFormView::COdbcOkFormView(QWidget* parent)
    : QWidget(parent), KvDialogCore(this, IDD), m_sources(KvControl<QListWidget>(this, IDC_SOURCES)),
      m_application(KvControl<QLineEdit>(this, IDC_APPLICATION)),
      m_messages(KvControl<QPlainTextEdit>(this, IDC_MESSAGES)), m_columns(new TabStopDelegate(m_sources))
{
    SetTextSource(&TcTextSource::Get());
    m_sources->setItemDelegate(m_columns);
    m_application->setMaxLength(kApplicationChars);
    m_messages->setReadOnly(true);
    // The test's lines are laid out in 80 columns: shown whole, side to side.
    m_messages->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_messages->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(BuildSourceColumn(), 1);
    layout->addLayout(BuildButtonColumn());
    connect(m_sources, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });
    connect(m_sources, &QListWidget::itemDoubleClicked, this, [this] { OnTest(); });
}

COdbcOkFormView::~COdbcOkFormView()
{
    // m_env is null when the allocation failed or OnInitialUpdate never ran.
    if (m_env != SQL_NULL_HENV)
        SQLFreeEnv(m_env);
}

// The column headings sit over the list's columns (PlaceColumns).
QWidget* COdbcOkFormView::BuildHeadings()
{
    auto* headings = new QWidget(this);
    auto* sources = KvControl<QLabel>(headings, IDC_SOURCES_LABEL);
    KvControl<QLabel>(headings, IDC_OPTIMIZED_HEADING);
    KvControl<QLabel>(headings, IDC_ACTIVE_HEADING);
    // The headings have no layout, because PlaceColumns moves them by hand; without a fixed height
    // the row would have no size of its own.
    headings->setFixedHeight(sources->sizeHint().height());
    return headings;
}

// Once the headings have their texts: each counter column at its tab stop,
// or further right where the heading before it would touch its own.
void COdbcOkFormView::PlaceColumns()
{
    const int charWidth = DialogUnits::AverageCharWidth(m_sources->fontMetrics());
    const int ids[] = {IDC_SOURCES_LABEL, IDC_OPTIMIZED_HEADING, IDC_ACTIVE_HEADING};
    QVector<int> widths;
    for (int id : ids) {
        GetDlgItem(id)->adjustSize();
        widths.append(GetDlgItem(id)->width());
    }
    const QVector<int> lefts = TabStopDelegate::ColumnLefts({kOptimizedStop, kActiveStop}, charWidth, widths, charWidth);
    m_columns->SetColumnLefts(lefts);
    // The item text starts inside the list's frame and the style's text margin, so the headings
    // are shifted by the same amount to stand over their columns.
    const int textLeft = m_sources->frameWidth() + m_sources->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    // The first column has no tab stop before it, so lefts[0] belongs to ids[1], the Optimized
    // heading, and lefts[1] to the Active heading.
    for (qsizetype i = 0; i < lefts.size(); ++i)
        GetDlgItem(ids[i + 1])->move(textLeft + lefts[i], 0);
}

QLayout* COdbcOkFormView::BuildSourceColumn()
{
    const int charWidth = DialogUnits::AverageCharWidth(m_sources->fontMetrics());
    // Leaves 40 dialog units to the right of the Active stop, 192 in all, for the numbers of that
    // column.
    m_sources->setMinimumWidth(DialogUnits::ToPixels(kActiveStop + 40, charWidth));
    auto* application = new QHBoxLayout;
    auto* label = KvControl<QLabel>(this, IDC_APPLICATION_LABEL);
    label->setBuddy(m_application);
    application->addWidget(label);
    application->addWidget(m_application);
    auto* column = new QVBoxLayout;
    column->addWidget(BuildHeadings());
    column->addWidget(m_sources);
    column->addLayout(application);
    column->addWidget(KvControl<QLabel>(this, IDC_MESSAGES_LABEL));
    column->addWidget(m_messages);
    return column;
}

QLayout* COdbcOkFormView::BuildButtonColumn()
{
    auto* column = new QVBoxLayout;
    for (int id : {IDC_TEST, IDC_CLOSE, IDC_SETUP, IDC_ADD, IDC_REMOVE, IDC_EDIT_INFO, IDC_RESET, IDC_SETTINGS,
                   IDC_HELP})
        column->addWidget(KvControl<QPushButton>(this, id));
    column->addStretch();
    return column;
}

void COdbcOkFormView::OnInitialUpdate()
{
    PrepareControls();
    PlaceColumns();
    const SQLRETURN rc = SQLAllocEnv(&m_env);
    if (!SQL_SUCCEEDED(rc)) {
        // The null handle keeps the destructor from freeing it and makes OnTest return at once.
        // The buttons that need no selected source stay enabled.
        m_env = SQL_NULL_HENV;
        AppendLine(TcFormat(tctext::ErrAllocEnv, QString::number(rc)));
        tc::AppendDiagnostics(SQL_NULL_HENV, SQL_NULL_HDBC, *this);
        EnableSourceButtons(false);
        GetDlgItem(IDC_RESET)->setEnabled(false);
        return;
    }
    FillList(false);
}

// The low 16 bits of wParam carry the control's id. TRUE means the command was handled here, FALSE
// that it is not one of the form's own.
BOOL COdbcOkFormView::OnCommand(WPARAM wParam, LPARAM)
{
    switch (wParam & 0xFFFF) {
    case IDC_TEST: OnTest(); return TRUE;
    case IDC_SETUP: OnSetup(); return TRUE;
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_REMOVE: OnRemove(); return TRUE;
    case IDC_RESET: OnReset(); return TRUE;
    case IDC_HELP: OnHelp(); return TRUE;
    case IDC_EDIT_INFO: RunPropEd32(SelectedSource(), this); return TRUE;
    case IDC_SETTINGS: RunPropInstall(this); return TRUE;
    // Queued, so that the window closes only after the handling of this click has returned to the
    // event loop.
    case IDC_CLOSE: QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection); return TRUE;
    default: return FALSE;
    }
}

QStringList COdbcOkFormView::ListEntries() const
{
    QStringList entries;
    for (int row = 0; row < m_sources->count(); ++row)
        entries.append(m_sources->item(row)->text());
    return entries;
}

QString COdbcOkFormView::CurrentDataSource()
{
    return g_currentDataSource;
}

// --- The list -----------------------------------------------------------------

void COdbcOkFormView::FillList(bool keepPosition)
{
    // currentRow is -1 when nothing is selected, which counts as the first row here.
    const int remembered = std::max(m_sources->currentRow(), 0);
    // Clearing and refilling would otherwise run OnSelectionChanged, and with it a driver load,
    // for passing selections. The blocker lasts until the function returns, which is why
    // OnSelectionChanged is called by hand at the end.
    const QSignalBlocker quiet(m_sources);
    m_sources->clear();
    // Reset waits for a selected source with parked connections.
    GetDlgItem(IDC_RESET)->setEnabled(false);
    {
        // One module serves all the rows, and the block closes it before OnSelectionChanged opens
        // its own.
        const tc::DriverStatusModule driver(Text(tctext::DriverFile));
        for (const tc::DataSourceRow& row : tc::ListDataSources(m_env))
            if (tc::BeginsWith(row.description, Text(tctext::DriverPrefix)))
                AddListEntry(row.name, row.description, driver);
    }
    EnableSourceButtons(m_sources->count() > 0);
    if (m_sources->count() == 0)
        return;
    // If row 4 was selected and only 3 rows are left, the last one, row 2, is taken.
    m_sources->setCurrentRow(keepPosition ? std::min(remembered, m_sources->count() - 1) : 0);
    OnSelectionChanged();
}

void COdbcOkFormView::AddListEntry(const QString& name, const QString& description,
                                   const tc::DriverStatusModule& driver)
{
    const QString none = Text(tctext::CountNotAvailable);
    QString optimized = none;
    QString active = none;
    // A source is listed when its description begins with DriverPrefix, but it gets counters only
    // when it begins with DriverName. With 2 active and 1 parked connections and a limit of "0",
    // Active shows 2 while Optimized keeps the "not available" text.
    if (tc::BeginsWith(description, Text(tctext::DriverName))) {
        if (const auto counts = driver.Counts(name)) {
            active = QString::number(counts->active);
            const QString limit = tc::ReadOdbcIni(name, Text(tctext::OptimizedLimitKey), kLimitChars);
            if (tc::IsPositiveNumber(limit))
                optimized = QString::number(counts->parked);
        }
    }
    m_sources->addItem(tc::ListEntry(name, optimized, active));
}

void COdbcOkFormView::EnableSourceButtons(bool enable)
{
    // Reset is left out because it depends on the parked connections of the selected source, which
    // OnSelectionChanged checks.
    for (int id : {IDC_TEST, IDC_SETUP, IDC_REMOVE, IDC_EDIT_INFO})
        GetDlgItem(id)->setEnabled(enable);
}

void COdbcOkFormView::OnSelectionChanged()
{
    if (m_sources->currentItem() == nullptr)
        return;
    g_currentDataSource = SelectedSource();
    const tc::DriverStatusModule driver(Text(tctext::DriverFile));
    const auto counts = driver.Counts(g_currentDataSource);
    // Without the driver or its counts the optional is empty and Reset stays disabled.
    GetDlgItem(IDC_RESET)->setEnabled(counts && counts->parked != 0);
}

QString COdbcOkFormView::SelectedSource() const
{
    const QListWidgetItem* item = m_sources->currentItem();
    return item ? tc::SourceOfEntry(item->text()) : QString();
}

// Selecting another row emits currentRowChanged and so updates g_currentDataSource and Reset. When
// no entry has the name, the selection stays as it is.
void COdbcOkFormView::SelectSource(const QString& source)
{
    for (int row = 0; row < m_sources->count(); ++row) {
        if (tc::SourceOfEntry(m_sources->item(row)->text()) == source) {
            m_sources->setCurrentRow(row);
            return;
        }
    }
}

// --- The buttons --------------------------------------------------------------

void COdbcOkFormView::OnTest()
{
    // A double click on the list comes here without passing the Test button, so its disabled state
    // is no protection.
    if (m_sources->currentItem() == nullptr || m_env == SQL_NULL_HENV)
        return;
    OfferToDeleteLogFile(g_currentDataSource);
    m_messages->clear();
    {
        // The test is destroyed before the cursor object, so the wait cursor also covers the
        // test's own clean-up.
        const WaitCursor wait;
        tc::ConnectionTest test(m_env, *this);
        test.Run(SelectedSource(), m_application->text().left(kApplicationChars));
    }
    // AppendLine leaves the view at the last line; the result is meant to be read from its first.
    m_messages->verticalScrollBar()->setValue(0);
    m_messages->moveCursor(QTextCursor::Start);
}

// A test starts the driver's log afresh; only a log the driver wrote may go,
// and only when the user agrees. The answer holds for the session, and a log
// that a test of this session started is the tests' own.
void COdbcOkFormView::OfferToDeleteLogFile(const QString& source)
{
    const QString path = DataSourceLogFile(source);
    if (path.isEmpty())
        return;
    if (!tc::IsDriverLogFile(path)) {
        // exists follows links and is false for a dangling one, so isSymLink is asked as well.
        // Only a path with nothing at it is noted as true: the log found there at the next test is
        // then removed without a question. Any other file is left alone.
        const QFileInfo file(path);
        if (!file.exists() && !file.isSymLink())
            m_logRestarts.insert(path, true);
        return;
    }
    // A "no" is stored too, as false, so the question comes once for each path and not once for
    // each test.
    if (!m_logRestarts.contains(path))
        m_logRestarts.insert(path, QMessageBox::question(this, Text(tctext::ApplicationTitle),
                                                         TcFormat(tctext::AskDeleteLog, path),
                                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes);
    if (m_logRestarts.value(path))
        QFile::remove(path);
}

void COdbcOkFormView::OnSetup()
{
    const QString source = SelectedSource();
    const QString driver = DriverOf(source);
    tc::ConfigDataSource(this, ODBC_CONFIG_DSN, driver, {QLatin1String("dsn=") + source});
    FillList(true);
    // FillList has kept the row number, but the setup may have changed the order of the list, so
    // the source is looked up again by name. If the name is gone, the kept row stands.
    SelectSource(source);
}

// The driver description of a source: its entry in "ODBC Data Sources",
// else (unixODBC keeps it there) the Driver key of its own section.
QString COdbcOkFormView::DriverOf(const QString& source) const
{
    const QString listed = tc::ReadOdbcIni(Text(tctext::DataSourcesSection), source, kDescriptionChars);
    return listed.isEmpty() ? tc::ReadOdbcIni(source, Text(tctext::DriverKey), kDescriptionChars) : listed;
}

void COdbcOkFormView::OnAdd()
{
    CAddDataSourceDlg dialog(this);
    if (dialog.DoModal() == IDOK)
        tc::ConfigDataSource(this, ODBC_ADD_DSN, dialog.m_driver, {});
    // The list is read again even after the dialog was cancelled, and the selection goes back to
    // the first row.
    FillList(false);
}

void COdbcOkFormView::OnRemove()
{
    const QString source = SelectedSource();
    if (QMessageBox::question(this, Text(tctext::ApplicationTitle), TcFormat(tctext::AskRemove, source),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The driver has to be looked up before the removal, since the entries that name it belong to
    // the source being removed.
    const QString driver = DriverOf(source);
    tc::ConfigDataSource(this, ODBC_REMOVE_DSN, driver, {QLatin1String("dsn=") + source});
    FillList(false);
}

void COdbcOkFormView::OnReset()
{
    const tc::DriverStatusModule driver(Text(tctext::DriverFile));
    if (!driver.Available())
        return;
    // This module is a fresh load, yet it reaches the same parked connections, because the
    // driver's state belongs to the process and outlives each handle.
    driver.FreeParked(SelectedSource());
    FillList(true);
}

void COdbcOkFormView::OnHelp()
{
    const QString file = tc::DriverStatusModule::ProgramFolder() + Text(tctext::HelpFile);
    if (QFile::exists(file))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    else
        QMessageBox::information(this, Text(tctext::ApplicationTitle), TcFormat(tctext::NoHelpFile, file));
}

// --- The messages box and the dispatch check ----------------------------------

void COdbcOkFormView::AppendLine(const QString& line)
{
    // The user may have clicked into the box, and text goes in at the cursor, so the cursor is
    // first moved to the end.
    m_messages->moveCursor(QTextCursor::End);
    m_messages->insertPlainText(line + QLatin1Char('\n'));
    m_messages->ensureCursorVisible();
}

void COdbcOkFormView::BeginDispatchCheck()
{
    m_dispatchCheck = 1;
    // The message stays in the queue until something dispatches events. If that happens while the
    // second connection is being made, event finds the flag at 1 and writes the warning; if it
    // comes after EndDispatchCheck, the flag is 0 and nothing is written.
    KvPostMessage(this, WM_DISPATCH_CHECK);
}

void COdbcOkFormView::EndDispatchCheck()
{
    m_dispatchCheck = 0;
}

bool COdbcOkFormView::event(QEvent* event)
{
    // The check message is consumed whether or not it warns, before DispatchWindowMessage sees it.
    // Events that neither takes go on to QWidget.
    if (auto* message = KvWindowMessage::From(event); message && message->Message() == WM_DISPATCH_CHECK) {
        if (m_dispatchCheck) {
            AppendLine(Text(tctext::MsgDispatchWarning));
            AppendLine(Text(tctext::MsgDispatchWarning2));
        }
        return true;
    }
    if (DispatchWindowMessage(event))
        return true;
    return QWidget::event(event);
}

QString COdbcOkFormView::Text(unsigned id) const
{
    return LoadString(id);
}
