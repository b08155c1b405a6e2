/*
 * Builds the dialog that lists stored objects and sets it up for loading, saving or just choosing
 * a name. The constructor makes the controls and their connections, and OnInitDialog then fills
 * them from the caller's BlobDialogArgs. That struct is held by reference and also takes the
 * results, so it must outlive the dialog. Clicks in the list fill the name box, while the
 * character checks here serve both the typing filter and the test before saving.
 */
#include "BlobDialog.h"

#include "DbcsFont.h"
#include "Messages.h"
#include "PvapiTexts.h"
#include "ThreeDText.h"

#include <KvlShowCommonHelp.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace pvapi {

namespace {

// Counted in QChars, not bytes: a name of 20 Cyrillic letters takes 40 bytes once Save turns it
// into UTF-8.
constexpr int kNameChars = 20, kGroupChars = 20, kDescriptionChars = 50;

bool IsBlankOrControl(QChar c)
{
    // Control characters such as NUL are no spaces to Qt, so they need the second test.
    return c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

bool IsRefusedBlobCharacter(QChar c)
{
    return c == '"' || c == '\'' || c == ':' || c == '\\' || c == QChar(0x1D) || c.category() == QChar::Other_Control;
}

bool HasRefusedBlobCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), IsRefusedBlobCharacter);
}

// Moves both ends inwards and leaves inner blanks alone: a tab, a blank, "Sales 1" and a blank
// give from 2 and to 9, so seven characters stay. Text of nothing but blanks gives an empty name,
// which Save refuses.
QString CleanBlobName(const QString& typed)
{
    qsizetype from = 0, to = typed.size();
    while (from < to && IsBlankOrControl(typed[from]))
        ++from;
    while (to > from && IsBlankOrControl(typed[to - 1]))
        --to;
    return typed.mid(from, to - from);
}

TBLOBLoadScr::TBLOBLoadScr(BlobDialogArgs& args, QWidget* parent)
    : CDialog(IDD_PVAPI_BLOB, parent), m_args(args), m_list(KvControl<QListWidget>(this, IDC_BLOB_LIST)),
      m_name(KvControl<QLineEdit>(this, IDC_BLOB_NAME)), m_group(KvControl<QComboBox>(this, IDC_BLOB_GROUP)),
      m_description(KvControl<QLineEdit>(this, IDC_BLOB_DESCRIPTION)), m_groupPanel(new QWidget(this))
{
    SetTextSource(&PvapiTextSource());
    auto* title = KvControl<TC_3dText>(this, IDC_BLOB_TITLE);
    auto* info = KvControl<QLabel>(this, IDC_BLOB_INFO);
    info->setWordWrap(true);
    auto* frame = KvControl<QGroupBox>(this, IDC_BLOB_FRAME);
    (new QVBoxLayout(frame))->addWidget(m_list);
    m_name->setMaxLength(kNameChars);
    m_group->setEditable(true);
    // The combo box has a line edit only once it is editable, so the order of these two lines
    // matters.
    m_group->lineEdit()->setMaxLength(kGroupChars);
    m_description->setMaxLength(kDescriptionChars);
    auto* name = new QFormLayout;
    name->addRow(KvControl<QLabel>(this, IDC_BLOB_NAME_LABEL), m_name);
    // Group and description sit in a widget of their own so that one call can hide both with their
    // labels.
    auto* panel = new QFormLayout(m_groupPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addRow(KvControl<QLabel>(m_groupPanel, IDC_BLOB_GROUP_LABEL), m_group);
    panel->addRow(KvControl<QLabel>(m_groupPanel, IDC_BLOB_DESCRIPTION_LABEL), m_description);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(info), static_cast<QWidget*>(frame)})
        layout->addWidget(w);
    layout->addLayout(name);
    layout->addWidget(m_groupPanel);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
    for (QWidget* typed : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_group->lineEdit()),
                           static_cast<QWidget*>(m_description)})
        typed->installEventFilter(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OnClicked(item); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) { OnContextMenu(at); });
    // Comes with every change of the text, typed or set by code, so the list is filled anew while
    // a group is being typed.
    connect(m_group, &QComboBox::currentTextChanged, this, [this] {
        FillList();
        m_list->clearSelection();
    });
    ApplyDbcsFont(this, {GetDlgItem(IDOK), GetDlgItem(IDCANCEL)}, title);
}

// Puts the caller's word for the objects in place of %1. A %2 is left for the caller to fill, as
// Remove does.
QString TBLOBLoadScr::Text(unsigned id) const
{
    return PvapiString(id).replace("%1", m_args.itemWord);
}

BOOL TBLOBLoadScr::OnInitDialog()
{
    CDialog::OnInitDialog();
    setWindowTitle(m_args.caption);
    SetDlgItemText(IDC_BLOB_TITLE, m_args.title + " ");
    GetDlgItem<QGroupBox>(IDC_BLOB_FRAME)->setTitle(m_args.title);
    // The mask keeps the offset within four consecutive texts, whatever the type.
    SetDlgItemText(IDC_BLOB_INFO, PvapiString(IDS_BLOB_INFO_FIRST + static_cast<unsigned>(m_args.type & 3)));
    m_groupPanel->setVisible(m_args.type == 1);
    m_group->setEditText(m_args.group);
    // Setting an empty group changes no text and raises no signal, so the list is filled here in
    // any case.
    FillList();
    if (m_args.load) {
        // Load goes by the selected row, so nothing needs to be typed.
        m_name->setEnabled(false);
        m_group->setEditable(false);
        m_description->setEnabled(false);
    } else if (m_args.save && !m_args.name.isEmpty()) {
        m_name->setText(m_args.name);
        for (int row = 0; row < m_list->count(); ++row) {
            // Takes the first row that begins with the proposed name. Selecting it by code is no
            // click, so the name box keeps its text.
            if (m_list->item(row)->text().startsWith(m_args.name)) {
                m_list->setCurrentRow(row);
                break;
            }
        }
    }
    return TRUE;
}

void TBLOBLoadScr::OnClicked(QListWidgetItem* item)
{
    m_name->clear();
    m_description->clear();
    const int row = m_list->row(item);
    // A second click on the same row empties the boxes and forgets the row, so a third one fills
    // them again. FillList resets the remembered row too.
    if (row == m_lastClicked) {
        m_lastClicked = -1;
        return;
    }
    m_lastClicked = row;
    m_name->setText(item->text());
}

// Typed refused characters beep and go nowhere; pasted ones are refused on OK.
bool TBLOBLoadScr::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Control characters other than GS pass here, because Backspace, Enter and Tab arrive as
        // key presses whose text is one.
        if (!typed.isEmpty() && std::any_of(typed.begin(), typed.end(), [](QChar c) {
                return c == '"' || c == '\'' || c == ':' || c == '\\' || c == QChar(0x1D);
            })) {
            QApplication::beep();
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}

void TBLOBLoadScr::OnHelp()
{
    KvlShowCommonHelp(this, m_args.helpContext);
}

} // namespace pvapi
