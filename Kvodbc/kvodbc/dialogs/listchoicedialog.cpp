/*
 * Shows an editable drop-down list with a description below it, filled and confirmed through the
 * callbacks of a library choice. FillList passes AddEntry to the fill callback, which adds names
 * to the box and their descriptions to a parallel list; ShowDescription looks them up by row. OK
 * sends the text to the apply callback. Either request, when it fails, posts the message that
 * shows the diagnostics.
 */
#include "listchoicedialog.h"

#include "dropdownbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {
constexpr int kValueChars = KVODLG_LIBRARY_FIELD - 1;
} // namespace

ListChoiceDialog::ListChoiceDialog(UINT templateId, int labelId, int boxId, KvoDlgLibraryChoice& choice,
                                   QWidget* parent)
    : ConnectDialog(templateId, choice.nextDiagnostic, choice.context, parent),
      m_value(QString::fromUtf8(choice.value)), m_choice(choice), m_boxId(boxId),
      m_box(KvControl<DropDownBox>(this, boxId)), m_description(KvControl<QLabel>(this, IDC_DESCRIPTION))
{
    auto* label = KvControl<QLabel>(this, labelId);
    label->setBuddy(m_box);
    m_box->setMinimumContentsLength(30);
    m_description->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_box);
    layout->addWidget(m_description);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
    connect(m_box, qOverload<int>(&QComboBox::activated), this, &ListChoiceDialog::ShowDescription);
    // Typed text need not match the entry chosen before, so that entry's description is cleared.
    connect(m_box->lineEdit(), &QLineEdit::textEdited, m_description, &QLabel::clear);
}

void ListChoiceDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, m_boxId, m_value);
    DDV_MaxChars(pDX, m_value, kValueChars);
}

bool ListChoiceDialog::Confirm()
{
    char value[KVODLG_LIBRARY_FIELD];
    CopyDialogField(m_value, value, kValueChars);
    if (m_choice.apply != nullptr) {
        ServerWait wait;
        if (!m_choice.apply(m_choice.context, value)) {
            PostPrivate(WM_SHOW_DIAGNOSTICS);
            return false;
        }
    }
    // Written only after apply has accepted the value, so a refused one leaves the caller's
    // request as it was.
    std::copy(std::begin(value), std::end(value), m_choice.value);
    return true;
}

bool ListChoiceDialog::FillList()
{
    // True here means there is nothing left to do, not that entries were added. A failed request
    // leaves m_filled unset, so the next call asks again.
    if (m_filled || m_choice.fill == nullptr)
        return true;
    // Adding entries would replace what the user typed.
    const QString typed = m_box->currentText();
    bool filled = false;
    {
        ServerWait wait;
        filled = m_choice.fill(m_choice.context, this, AddEntry) != 0;
    }
    // Deselecting clears the edit text, so the typed text has to be put back after it.
    m_box->setCurrentIndex(-1);
    m_box->setEditText(typed);
    if (!filled) {
        PostPrivate(WM_SHOW_DIAGNOSTICS);
        return false;
    }
    m_filled = true;
    return true;
}

void ListChoiceDialog::AddEntry(void* list, const char* name, const char* description)
{
    auto* self = static_cast<ListChoiceDialog*>(list);
    const QString entry = QString::fromUtf8(name ? name : "").left(kValueChars);
    const QString about = QString::fromUtf8(description ? description : "").left(255);
    // Each entry adds exactly one item and one description, even an empty one, which keeps row
    // numbers and description indexes equal.
    self->m_box->addItem(entry);
    // A description that only repeats the name says nothing.
    self->m_descriptions << (about == entry ? QString() : about);
}

void ListChoiceDialog::ShowDescription(int index)
{
    // The range check also covers -1, the index of a box with no entry selected, and shows an
    // empty description for it.
    m_description->setText(index >= 0 && index < m_descriptions.size() ? m_descriptions[index] : QString());
}
