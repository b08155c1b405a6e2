/*
 * Lets the user pick one assistant from a list while a description of the selected one is shown
 * beside it. The constructor lays out the controls and connects their signals, OnInitDialog fills
 * the list from a fixed table, and each change of row looks up the matching description. An item
 * carries its kind as user data, which OnOK copies to m_chosen as the result. With a category
 * other than NewColumnAssistants nothing is filled in and OK yields NoAssistant.
 */
#include "KvlExpAssistantsDlg.h"

#include "BuilderTexts.h"

#include <KvQtString.h>
#include <KvlShowCommonHelp.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const unsigned kCaption = 18087;

// Category 0: each assistant's name and description strings, in list order.
struct Entry {
    // The value OnOK reports; it must be unique in the table, because descriptions are looked up
    // by it.
    int kind;
    unsigned name;
    unsigned description;
};
const Entry kNewColumnAssistants[] = {{0, 18081, 18082}, {1, 18083, 18084}, {2, 18085, 18086}};

} // namespace

KvlExpAssistantsDlg::KvlExpAssistantsDlg(ExpAssistantsCategory category, QWidget* parent)
    : CDialog(IDD, parent), m_list(KvControl<QListWidget>(this, IDC_ASSISTANTS)),
      m_descriptionText(KvControl<QLabel>(this, IDC_DESCRIPTION)), m_category(category)
{
    auto* group = KvControl<QGroupBox>(this, IDC_DESCRIPTION_GROUP);
    m_descriptionText->setWordWrap(true);
    m_descriptionText->setTextFormat(Qt::PlainText);
    m_descriptionText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A word-wrapped label can shrink to a narrow column, so room for about 40 average characters
    // is reserved.
    m_descriptionText->setMinimumWidth(m_descriptionText->fontMetrics().averageCharWidth() * 40);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->addWidget(m_descriptionText, 1);
    auto* prompt = KvControl<QLabel>(this, IDC_PROMPT);
    auto* grid = new QGridLayout;
    grid->addWidget(prompt, 0, 0);
    grid->addWidget(m_list, 1, 0);
    grid->addWidget(group, 0, 1, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
    prompt->setBuddy(m_list);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelectionChange(); });
    // A double click is a press of OK.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { GetDlgItem<QPushButton>(IDOK)->click(); });
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    // Window scope makes the help key work whichever control of the dialog has the focus.
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] { OnHelp(); });
}

BOOL KvlExpAssistantsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_category != NewColumnAssistants)
        return TRUE;
    setWindowTitle(KvToQString(builder_texts::Text(kCaption)));
    for (const Entry& entry : kNewColumnAssistants) {
        auto* item = new QListWidgetItem(KvToQString(builder_texts::Text(entry.name)), m_list);
        item->setData(Qt::UserRole, entry.kind);
    }
    m_list->setCurrentRow(0);
    // currentRowChanged fires only when the row really changes, so the first description is set
    // explicitly; a repeated call does no harm.
    OnSelectionChange();
    return TRUE;
}

void KvlExpAssistantsDlg::OnSelectionChange()
{
    if (m_category != NewColumnAssistants || m_list->currentItem() == nullptr)
        return;
    const int kind = m_list->currentItem()->data(Qt::UserRole).toInt();
    for (const Entry& entry : kNewColumnAssistants)
        if (entry.kind == kind)
            m_description = builder_texts::Text(entry.description);
    m_descriptionText->setText(KvToQString(m_description));
}

void KvlExpAssistantsDlg::OnHelp()
{
    KvlShowCommonHelp(this, IDD);
}

void KvlExpAssistantsDlg::OnOK()
{
    // Reset first, so that OK without a current item does not report an earlier choice.
    m_chosen = NoAssistant;
    if (m_category == NewColumnAssistants && m_list->currentItem() != nullptr)
        m_chosen = m_list->currentItem()->data(Qt::UserRole).toInt();
    EndDialog(IDOK);
}
