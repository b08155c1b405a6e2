/*
 * Lets the user choose who may read and who may change a server file or folder, with one radio
 * group and one group list for each side. The choices and selected groups live in m_fields, which
 * is loaded from and saved to the metadata XML. Selecting a group switches its side to the custom
 * choice, and leaving the page collects the selected groups through TakeGroups. For a folder both
 * sides are fixed to custom.
 */
#include "KvQuerySecurityPage.h"

#include "KvMetadataFileSheet.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <KvQtString.h>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const unsigned kTextNoGroupFile = 349, kTextNoGroupFolder = 350;

// Builds one side of the page. The ids must come in the order of the choice values, since the
// exchange stores a radio's index: 0, 1 or 2, with custom last. Each side has its own button
// group, so a read choice does not uncheck a write choice.
QGroupBox* Side(QWidget* page, int box, std::initializer_list<int> radios, QListWidget* list)
{
    auto* group = KvControl<QGroupBox>(page, box);
    auto* layout = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    for (int id : radios) {
        auto* radio = KvControl<QRadioButton>(page, id);
        buttons->addButton(radio);
        layout->addWidget(radio);
    }
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(list, 1);
    return group;
}

void Fill(QListWidget* list, const std::vector<CString>& groups)
{
    list->clear();
    for (const CString& group : groups)
        list->addItem(KvToQString(group));
}

} // namespace

KvQuerySecurityPage::KvQuerySecurityPage()
    : CPropertyPage(IDD), m_readList(KvControl<QListWidget>(this, IDC_READ_LIST)),
      m_writeList(KvControl<QListWidget>(this, IDC_WRITE_LIST))
{
    SetTextSource(&mdlr::TextSource());
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Side(this, IDC_READ_GROUP, {IDC_READ_EVERYONE, IDC_READ_PARENT, IDC_READ_CUSTOM}, m_readList));
    layout->addWidget(
        Side(this, IDC_WRITE_GROUP, {IDC_WRITE_PUBLISHER, IDC_WRITE_PARENT, IDC_WRITE_CUSTOM}, m_writeList));
    connect(m_readList, &QListWidget::itemSelectionChanged, this, [this] { OnListChanged(true); });
    connect(m_writeList, &QListWidget::itemSelectionChanged, this, [this] { OnListChanged(false); });
}

KvMetadataFileSheet* KvQuerySecurityPage::MetadataSheet() const
{
    return dynamic_cast<KvMetadataFileSheet*>(Sheet());
}

bool KvQuerySecurityPage::IsFolder() const
{
    return MetadataSheet() != nullptr && MetadataSheet()->IsFolder();
}

// A folder's permissions are always its own choice of groups.
BOOL KvQuerySecurityPage::OnInitDialog()
{
    if (IsFolder()) {
        // Only the two custom radios stay enabled, and the fields are set to match because
        // DoDataExchange does not transfer the radios of a folder.
        for (int id : {int(IDC_READ_EVERYONE), int(IDC_READ_PARENT), int(IDC_WRITE_PUBLISHER), int(IDC_WRITE_PARENT)})
            GetDlgItem(id)->setEnabled(false);
        m_fields.readChoice = filedlg::kReadCustom;
        m_fields.writeChoice = filedlg::kWriteCustom;
    }
    if (!m_bListsFilled && MetadataSheet() != nullptr)
        FillLists(MetadataSheet()->RootMetadata());
    return CPropertyPage::OnInitDialog();
}

void KvQuerySecurityPage::FillLists(KvlMetaDataXml& root)
{
    std::vector<CString> readList, writeList;
    // For a folder this also replaces the stored groups with those granted in the root metadata,
    // which OnSetActive then selects.
    m_fields.FillLists(root, IsFolder(), readList, writeList);
    const QSignalBlocker readQuiet(m_readList), writeQuiet(m_writeList);
    Fill(m_readList, readList);
    Fill(m_writeList, writeList);
    m_bListsFilled = TRUE;
}

BOOL KvQuerySecurityPage::OnSetActive()
{
    if (!m_bListsFilled && MetadataSheet() != nullptr)
        FillLists(MetadataSheet()->RootMetadata());
    // Selecting rows in code would otherwise reach OnListChanged and turn the choice into custom.
    // That matters because TakeGroups can store groups for a side whose choice is not custom.
    const QSignalBlocker readQuiet(m_readList), writeQuiet(m_writeList);
    const struct {
        QListWidget* list;
        const std::vector<CString>& groups;
    } sides[] = {{m_readList, m_fields.readGroups}, {m_writeList, m_fields.writeGroups}};
    for (const auto& side : sides)
        for (int row = 0; row < side.list->count(); ++row)
            for (const CString& group : side.groups)
                if (side.list->item(row)->text() == KvToQString(group))
                    side.list->item(row)->setSelected(true);
    return CPropertyPage::OnSetActive();
}

void KvQuerySecurityPage::OnListChanged(bool read)
{
    QListWidget* list = read ? m_readList : m_writeList;
    // Deselecting the last group leaves the choice as it is; a custom choice without groups is
    // dealt with when the page is left.
    if (list->selectedItems().isEmpty())
        return;
    // The radio and the field are set together so that they agree without a full exchange. 2 is
    // the index of the custom radio on either side.
    GetDlgItem<QRadioButton>(read ? IDC_READ_CUSTOM : IDC_WRITE_CUSTOM)->setChecked(true);
    (read ? m_fields.readChoice : m_fields.writeChoice) = 2;
}

void KvQuerySecurityPage::DoDataExchange(CDataExchange* pDX)
{
    // A folder's choices were set in OnInitDialog, so nothing is read back from its radios; toward
    // the controls the custom radios are simply checked.
    if (!IsFolder()) {
        DDX_Radio(pDX, IDC_READ_EVERYONE, m_fields.readChoice);
        DDX_Radio(pDX, IDC_WRITE_PUBLISHER, m_fields.writeChoice);
    } else if (!pDX->m_bSaveAndValidate) {
        GetDlgItem<QRadioButton>(IDC_READ_CUSTOM)->setChecked(true);
        GetDlgItem<QRadioButton>(IDC_WRITE_CUSTOM)->setChecked(true);
    }
}

BOOL KvQuerySecurityPage::OnKillActive()
{
    if (!UpdateData(TRUE))
        return FALSE;
    // With neither side custom the stored groups are left untouched. Otherwise both lists are
    // taken, read first, and a refusal on the read side stops before the write list is looked at.
    if (m_fields.readChoice != filedlg::kReadCustom && m_fields.writeChoice != filedlg::kWriteCustom)
        return TRUE;
    return TakeGroups(true) && TakeGroups(false);
}

bool KvQuerySecurityPage::TakeGroups(bool read)
{
    QListWidget* list = read ? m_readList : m_writeList;
    std::vector<CString>& groups = read ? m_fields.readGroups : m_fields.writeGroups;
    // The groups are rebuilt from the selection even when this side is not custom; SaveToXml
    // writes them only for a custom choice.
    groups.clear();
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            groups.push_back(KvToCString(list->item(row)->text()));
    const bool custom = read ? m_fields.readChoice == filedlg::kReadCustom : m_fields.writeChoice == filedlg::kWriteCustom;
    if (!custom || !groups.empty())
        return true;
    // A file needs a group; a folder may go on without one.
    const bool folder = IsFolder();
    // A file gets a plain notice and the page stays. A folder gets OK and Cancel, and OK goes on;
    // with both of its lists empty the question comes once for each side.
    const int answer = mdlr::MessageBox(mdlr::Text(folder ? kTextNoGroupFolder : kTextNoGroupFile),
                                        (folder ? MB_OKCANCEL : MB_OK) | MB_ICONEXCLAMATION);
    if (folder && answer == IDOK)
        return true;
    list->setFocus();
    return false;
}
