/*
 * Asks for a name and one choice, and afterwards makes the object they describe. The parent path
 * alone decides the use: a remote path offers access codes and leads to a server folder, any other
 * path offers collection kinds and leads to an ODBC collection. OnOK checks the name and stores
 * the choice in members and in the registry. Create works from those members, so it belongs after
 * the dialog has ended with OK.
 */
#include "KvNewFolderDialog.h"

#include "FileDialogTextIds.h"
#include "FileNameRules.h"
#include "KvlOdbcManager.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <KvProfile.h>
#include <KvQtString.h>
#include <KvlPvxPaths.h>
#include <KvlSECTreeCtrl.h>
#include <KvlServerManager.h>
#include <KvlShowCommonHelp.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const char kPreviousValues[] = "Software/Kestrova/Pivora/PreviousValues";
const unsigned kTextCollectionKind = 648;
// Texts and codes are paired by position, so text 637 stands for code 3. A new choice needs an
// entry in both arrays and a higher count in the FillChoices call.
const unsigned kAccessTexts[] = {636, 637, 638, 639};
const int kAccessCodes[] = {1, 3, 0, 8};
const unsigned kKindTexts[] = {12, 649};
const int kKinds[] = {KvNewFolderDialog::kCollectionBySql, KvNewFolderDialog::kLibrary};
const int kNameLimit = 255;
const unsigned kHelpId = 249;

} // namespace

const char* const KvNewFolderDialog::kAccessEntry = "NewFolderAccess";
const char* const KvNewFolderDialog::kCollectionEntry = "NewCollectionType";

KvNewFolderDialog::KvNewFolderDialog(const CString& parentPath, QWidget* parent)
    : CDialog(IDD, parent), m_strParentPath(parentPath), m_choice(KvControl<QComboBox>(this, IDC_CHOICE))
{
    SetTextSource(&mdlr::TextSource());
    auto* grid = new QGridLayout;
    grid->addWidget(KvControl<QLabel>(this, IDC_NAME_LABEL), 0, 0);
    grid->addWidget(KvControl<QLineEdit>(this, IDC_NAME), 0, 1);
    grid->addWidget(KvControl<QLabel>(this, IDC_CHOICE_LABEL), 1, 0);
    grid->addWidget(m_choice, 1, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
}

bool KvNewFolderDialog::IsRemote() const
{
    return KvlIsRemoteFile(m_strParentPath);
}

BOOL KvNewFolderDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (IsRemote()) {
        FillChoices(kAccessTexts, kAccessCodes, 4, kAccessEntry, 1);
    } else {
        GetDlgItem<QLabel>(IDC_CHOICE_LABEL)->setText(KvToQString(mdlr::Text(kTextCollectionKind)));
        FillChoices(kKindTexts, kKinds, 2, kCollectionEntry, kCollectionBySql);
    }
    GetDlgItem(IDC_NAME)->setFocus();
    // FALSE tells the framework that the focus has been set here and must not be moved to the
    // first control.
    return FALSE;
}

// The remembered choice, or the first when it is none of the list's.
void KvNewFolderDialog::FillChoices(const unsigned* texts, const int* values, int count, const char* entry,
                                    int fallback)
{
    unsigned remembered = static_cast<unsigned>(fallback);
    // The fallback is a value, not a list position, and is put back after a failed read whatever
    // the call left in the variable.
    if (!KvRegistry::GetNumber(kPreviousValues, entry, remembered))
        remembered = static_cast<unsigned>(fallback);
    m_choice->clear();
    for (int i = 0; i < count; ++i)
        m_choice->addItem(KvToQString(mdlr::Text(texts[i])), values[i]);
    // Looks the value up in the item data: with the access codes, 8 is found at index 3, while 5
    // gives -1 and so selects index 0.
    const int at = m_choice->findData(static_cast<int>(remembered));
    m_choice->setCurrentIndex(at >= 0 ? at : 0);
}

void KvNewFolderDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kNameLimit);
}

void KvNewFolderDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Trimming before the test makes a name of blanks count as empty, which keeps the dialog open.
    m_strName.TrimLeft();
    m_strName.TrimRight();
    if (m_strName.IsEmpty()) {
        GetDlgItem(IDC_NAME)->setFocus();
        return;
    }
    // A folder's name is one name: nothing is sent for a path or a control character.
    if (IsRemote() && !filedlg::IsOneName(m_strName)) {
        mdlr::MessageBox(mdlr::FormatText(filedlg::kTextBadFolderName, m_strName), MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_NAME)->setFocus();
        return;
    }
    const int value = m_choice->currentData().toInt();
    // Only the member for this use is set; the other keeps its initial value, -1 for the access or
    // 0 for the kind.
    if (IsRemote())
        m_access = value;
    else
        m_collectionKind = value;
    // Stored only after the name has passed, so a cancelled dialog or a refused name does not
    // change the remembered choice. Each use has its own entry.
    KvRegistry::SetNumber(kPreviousValues, IsRemote() ? kAccessEntry : kCollectionEntry, static_cast<unsigned>(value));
    UpdateData(FALSE);
    EndDialog(IDOK);
}

void KvNewFolderDialog::OnHelp()
{
    KvlShowCommonHelp(this, kHelpId);
}

QModelIndex KvNewFolderDialog::Create(KvlSECTreeCtrl& tree, const QModelIndex& parent)
{
    KvlListItem* item = IsRemote()
                            ? KvlServerManager::Instance()->CreateFolder(m_strName, m_strParentPath, m_access)
                            : KvlOdbcManager::Instance()->CreateCollection(m_strName, m_strParentPath,
                                                                           m_collectionKind == kLibrary);
    // Null means that nothing was made, and the tree is left untouched.
    if (item == nullptr)
        return QModelIndex();
    tree.Model()->InsertItem(item, -1, parent);
    tree.SortChildren(parent);
    // Sorting can move the new row, so its index is looked up only afterwards.
    return tree.Model()->Find(item, parent);
}
