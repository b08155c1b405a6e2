// The remote file dialog's construction, layout, initialisation, the open
// mode's frame, the walk to the start folder and the wait state.
#include "KvQueryFileDialog.h"

#include "FileDialogFrame.h"
#include "FileDialogServerTree.h"
#include "KvDataViewTreeCtrl.h"
#include "KvMetadataFileSheet.h"
#include "KvlPlaceManagerSet.h"
#include "MdlrTexts.h"

#include <CDialog.h>
#include <KvQtString.h>
#include <KvQueryTreeCtrl.h>
#include <KvWindowMessage.h>
#include <KvlDlgToolBar.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlPvxPaths.h>
#include <KvlWinApp.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const unsigned kTextOpenCaption = 651, kTextSaveCaption = 643, kTextOpenButton = 634;
const unsigned kTextAutoListCaption = 804, kTextAutoListButton = 805;
const int kNameLimit = 259;

} // namespace

// These ids are only known at run time, which is why event() compares them in an if chain; a
// switch needs constants.
const unsigned KvQueryFileDialog::nInitWalkTreeMsg = KvRegisterWindowMessage("KestrovaQFDlgInitWalkTree");
const unsigned KvQueryFileDialog::nSelectPvxServerMsg = KvRegisterWindowMessage("KestrovaSelectPvxServer");

KvQueryFileDialog::KvQueryFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                                     DWORD dwFlags, DWORD dataViewFlags, const char* lpszFilter, int autoListKind,
                                     BOOL bAutoListCollapse, QWidget*)
    : CPropertyPage(IDD), m_bOpenFileDialog(bOpenFileDialog), m_nameEdit(KvControl<QLineEdit>(this, IDC_FILE_NAME)),
      m_typeCombo(KvControl<QComboBox>(this, IDC_FILE_TYPE)), m_folderText(KvControl<QLabel>(this, IDC_FOLDER)),
      m_placeholder(KvControl<QStackedWidget>(this, IDC_PLACEHOLDER)), m_toolBar(new KvlDlgToolBar),
      m_dataViewFlags(dataViewFlags), m_autoListKind(autoListKind), m_bAutoListCollapse(bAutoListCollapse),
      m_nIDHelp(bOpenFileDialog ? kHelpOpen : kHelpSave)
{
    SetTextSource(&mdlr::TextSource());
    // The caller may fill in more of this record between construction and running the dialog: the
    // title, the initial folder, the file and the filter index are read only in OnInitDialog.
    m_ofn.lStructSize = sizeof(OPENFILENAME);
    // On the save sheet's tab the page is named as the sheet is.
    if (!bOpenFileDialog) {
        m_strTabTitle = mdlr::Text(kTextSaveCaption);
        m_psp.dwFlags |= PSP_USETITLE;
        // The title pointer refers to the member's text, so m_strTabTitle must live as long as the
        // page and must not be changed while the pointer is in use.
        m_psp.pszTitle = m_strTabTitle;
    }
    m_ofn.lpstrDefExt = lpszDefExt;
    m_strDefExt = lpszDefExt != nullptr ? lpszDefExt : "";
    m_ofn.Flags |= dwFlags;
    m_strInitialFile = lpszFileName != nullptr ? lpszFileName : "";
    if (lpszFilter != nullptr) {
        // lpstrFilter points into m_strFilter, so the string is kept as a member. A std::string
        // can also hold the embedded nulls that separate the filter's parts.
        m_strFilter = filedlg::FilterWithNuls(lpszFilter);
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
    BuildLayout();
    // A type the user picks is applied at once, as the common dialog does.
    connect(m_typeCombo, &QComboBox::activated, this, [this] { ApplyType(); });
}

KvQueryFileDialog::~KvQueryFileDialog()
{
    // The tool bar is created without a parent, so the page owns it. If it has been given a parent
    // since, Qt takes a deleted child off the parent's list, and it is not deleted twice.
    delete m_toolBar;
}

void KvQueryFileDialog::BuildLayout()
{
    // Names from servers are shown as they are, never as markup.
    m_folderText->setTextFormat(Qt::PlainText);
    m_folderText->setMinimumWidth(200);
    auto* top = new QHBoxLayout;
    top->addWidget(m_folderText, 1, Qt::AlignBottom);
    // Keeps the row at least 10 pixels taller than the tool bar's icons, even when the folder text
    // is lower. The tool bar itself is not placed in this layout.
    top->addStrut(m_toolBar->iconSize().height() + 10);
    auto* fields = new QGridLayout;
    fields->addWidget(KvControl<QLabel>(this, IDC_NAME_LABEL), 0, 0);
    fields->addWidget(m_nameEdit, 0, 1);
    fields->addWidget(KvControl<QPushButton>(this, IDOK), 0, 2);
    fields->addWidget(KvControl<QLabel>(this, IDC_TYPE_LABEL), 1, 0);
    fields->addWidget(m_typeCombo, 1, 1);
    fields->addWidget(KvControl<QPushButton>(this, IDCANCEL), 1, 2);
    fields->addWidget(KvControl<QPushButton>(this, IDC_HELP), 2, 2);
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_placeholder, 1);
    layout->addLayout(fields);
    m_placeholder->setMinimumSize(560, 260);
}

INT_PTR KvQueryFileDialog::DoModal()
{
    FileDialogFrame frame(this);
    // Set only while the frame runs, since EndWith uses it to close the dialog.
    m_frame = &frame;
    const INT_PTR result = frame.DoModal();
    m_frame = nullptr;
    // The frame is a local object, and Qt deletes a widget's children along with it. Detaching the
    // page first keeps it alive for the caller, who still has to read the path from it.
    setParent(nullptr);
    return result;
}

BOOL KvQueryFileDialog::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The order below matters: the trees must exist before FillTypes sets a filter on the server
    // tree, and the type and start path must be known before FillControls writes them to the
    // controls.
    BeginWait();
    const QString title = m_ofn.lpstrTitle != nullptr && *m_ofn.lpstrTitle != '\0'
                              ? QString::fromUtf8(m_ofn.lpstrTitle)
                              : KvToQString(mdlr::Text(m_bOpenFileDialog ? kTextOpenCaption : kTextSaveCaption));
    window()->setWindowTitle(title);
    // In save mode the page is a tab of the sheet, whose own buttons do this work, so the page's
    // three are hidden.
    if (m_bOpenFileDialog)
        GetDlgItem(IDOK)->setProperty("text", KvToQString(mdlr::Text(kTextOpenButton)));
    else
        for (int id : {int(IDOK), int(IDCANCEL), int(IDC_HELP)})
            GetDlgItem(id)->hide();
    CreateTrees();
    AddHelpKey();
    m_nameEdit->setMaxLength(kNameLimit);
    FillTypes();
    // Picks up an extension the caller put into the record after construction; one given to the
    // constructor wins.
    if (m_ofn.lpstrDefExt != nullptr && m_strDefExt.IsEmpty())
        m_strDefExt = m_ofn.lpstrDefExt;
    TakeStartPath();
    PrepareSaveSheet();
    FillControls();
    EndWait();
    // Comes after EndWait because Qt does not give the focus to a widget in a disabled window.
    m_nameEdit->setFocus();
    // Runs last because it replaces the window title and the button text set above.
    if (m_autoListKind != kAutoListNone)
        ApplyAutoListMode();
    return TRUE;
}

void KvQueryFileDialog::CreateTrees()
{
    // The cast holds because the constructor creates this control as a QStackedWidget.
    auto* stack = static_cast<QStackedWidget*>(m_placeholder);
    m_serverTree = new FileDialogServerTree;
    m_serverTree->setObjectName(QString::number(IDC_SERVER_TREE));
    m_serverTree->Create(stack);
    stack->addWidget(m_serverTree);
    ConnectTree(m_serverTree);
    RegisterMenus(m_serverTree, kServerTreeMenus);
    AddAccelerators(m_serverTree);
    static const UINT buttons[] = {ID_UP_ONE_LEVEL, KvlDlgToolBar::kSeparator, ID_NEW_COLLECTION, ID_NEW_FOLDER};
    m_toolBar->CreateBoxBar(stack, IDB_TOOLBAR, buttons, 4, KvlDlgToolBar::kStandardBarId);
    // Bit 0 of the caller's flags allows data views. Without it m_dataViewTree stays null, so code
    // that uses that tree has to test for it.
    if ((m_dataViewFlags & 1) != 0) {
        m_dataViewTree = new KvDataViewTreeCtrl;
        m_dataViewTree->setObjectName(QString::number(IDC_DATA_VIEW_TREE));
        m_dataViewTree->Create(stack);
        stack->addWidget(m_dataViewTree);
        ConnectTree(m_dataViewTree);
        RegisterMenus(m_dataViewTree, kDataViewTreeMenus);
        AddAccelerators(m_dataViewTree);
    }
    m_pActiveTree = m_serverTree;
    stack->setCurrentWidget(m_serverTree);
}

void KvQueryFileDialog::FillTypes()
{
    m_types = filedlg::ParseFilter(m_ofn.lpstrFilter);
    for (const filedlg::FileType& type : m_types)
        m_typeCombo->addItem(KvToQString(type.description));
    const int count = static_cast<int>(m_types.size());
    // nFilterIndex counts from 1. With three types, 2 selects index 1, while 0 or 4 falls back to
    // index 0.
    const int index = m_ofn.nFilterIndex == 0 || static_cast<int>(m_ofn.nFilterIndex) > count
                          ? 0
                          : static_cast<int>(m_ofn.nFilterIndex) - 1;
    // Setting the index in code does not emit activated, so ApplyType is not called from here; the
    // filter is set directly below. With no types the selection is -1, and the return comes before
    // m_types is indexed.
    m_typeCombo->setCurrentIndex(count > 0 ? index : -1);
    if (count == 0)
        return;
    m_strFileType = m_types[index].description;
    m_serverTree->SetFilter(m_types[index].pattern, 0);
}

// The initial file gives the name and, without an initial folder, the folder.
void KvQueryFileDialog::TakeStartPath()
{
    // The constructor's file comes first, then the record's lpstrFile, then an empty path.
    m_strPath = !m_strInitialFile.IsEmpty() ? m_strInitialFile
                : m_ofn.lpstrFile != nullptr ? CString(m_ofn.lpstrFile)
                                             : CString();
    // The offset splits the path: with 8, the first eight characters are the folder and the rest
    // is the name. An initial folder in the record takes precedence over the folder part, but the
    // name is still taken from the path.
    const int offset = filedlg::NameOffset(m_strPath);
    m_ofn.nFileOffset = static_cast<uint16_t>(offset);
    m_strFileName = m_strPath.Mid(offset);
    if (m_ofn.lpstrInitialDir != nullptr && *m_ofn.lpstrInitialDir != '\0')
        m_strInitialFolder = m_ofn.lpstrInitialDir;
    else if (offset > 0)
        m_strInitialFolder = m_strPath.Left(offset);
}

void KvQueryFileDialog::ApplyAutoListMode()
{
    for (int id : {int(IDC_FILE_NAME), int(IDC_FILE_TYPE), int(IDC_NAME_LABEL), int(IDC_TYPE_LABEL)})
        GetDlgItem(id)->hide();
    window()->setWindowTitle(KvToQString(mdlr::Text(kTextAutoListCaption)));
    GetDlgItem(IDOK)->setProperty("text", KvToQString(mdlr::Text(kTextAutoListButton)));
}

void KvQueryFileDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
    // The folder label is only written, never read back, so reading the controls leaves
    // m_strFolder alone.
    if (!pDX->m_bSaveAndValidate)
        m_folderText->setText(KvToQString(m_strFolder));
    DDX_CBString(pDX, IDC_FILE_TYPE, m_strFileType);
}

void KvQueryFileDialog::OnShown()
{
    BeginWait();
    ApplyType();
    UpdateToolBar();
    EndWait();
    // Posted rather than called, so that the show event can finish before the walk begins; event()
    // receives the message and calls WalkToStart.
    KvPostMessage(this, nInitWalkTreeMsg);
}

// The start: the caller's folder when it is of a place, else the current
// folder of the current place (a server's root when that server is not
// connected).
CString KvQueryFileDialog::StartPath() const
{
    if (KvlIsRemoteFile(m_strInitialFolder) || KvlIsDataView(m_strInitialFolder))
        return m_strInitialFolder;
    CString folder;
    KvlPlaceManagerSet::Instance().GetCurrentFolder(folder);
    // Only a server folder needs the connection test below; a data view or an empty folder is
    // returned as it is.
    if (!KvlIsRemoteFile(folder))
        return folder;
    CString server, onServer;
    KvlParseRemotePath(folder, server, onServer);
    KvlPVXControlServer* found = KvlPVXControlServerMgr::Instance()->ServerAt(server);
    if (found != nullptr && found->IsConnected())
        return folder;
    char root[kKvlPathSize] = {};
    KvlMakePath(root, server, nullptr, nullptr, nullptr, "pvx://");
    return root;
}

void KvQueryFileDialog::WalkToStart()
{
    BeginWait();
    const CString start = StartPath();
    CString rest;
    // An empty start leaves the tree where it is. What could not be walked is left in rest and
    // dropped, so a start folder that is only partly found is no error.
    if (!start.IsEmpty())
        WalkPath(start, rest);
    // Rebuilt from the folder now in m_strFolder, which need not be the one the caller asked for.
    m_strInitialFile = m_strFolder + m_strFileName;
    // Set whether or not the walk got all the way, so that showing the page again, for example on
    // returning to its tab, does not move the user back to the start.
    m_walkedToStart = true;
    UpdateToolBar();
    EndWait();
}

bool KvQueryFileDialog::WalkPath(const CString& path, CString& rest)
{
    rest.Empty();
    // The path must suit the tree that is active now: a server path is not walked while data views
    // are shown, and the whole of it comes back in rest.
    if (KvlIsRemoteFile(path) && m_pActiveTree == m_serverTree) {
        QModelIndex item;
        return m_serverTree->WalkTree(path, rest, item);
    }
    if (KvlIsDataView(path) && m_dataViewTree != nullptr && m_pActiveTree == m_dataViewTree)
        return m_dataViewTree->WalkTree(path, rest);
    rest = path;
    return false;
}

bool KvQueryFileDialog::event(QEvent* event)
{
    // There is no return here: a show event is no window message, so it goes on to the base class
    // below.
    if (event->type() == QEvent::Show && !m_walkedToStart)
        OnShown();
    KvWindowMessage* message = KvWindowMessage::From(event);
    if (message == nullptr)
        return CPropertyPage::event(event);
    // Questions about the state of a command are answered first, through CommandState, and do not
    // reach the id tests.
    if (KvlDlgToolBar::AnswerCommandState(*message, [this](UINT id) { return CommandState(id); }))
        return true;
    const unsigned id = message->Message();
    if (id == KvlSECTreeCtrl::nBeginWaitMsg || id == KvlSECTreeCtrl::nEndWaitMsg) {
        id == KvlSECTreeCtrl::nBeginWaitMsg ? BeginWait() : EndWait();
        message->SetResult(m_waitCount);
    } else if (id == nInitWalkTreeMsg) {
        WalkToStart();
        message->SetResult(0);
    } else if (id == KV_WM_INITMENUPOPUP) {
        // The message carries the menu itself as a QMenu pointer in its WParam, so a sender must
        // pass exactly that type.
        OnInitMenuPopup(*reinterpret_cast<QMenu*>(message->WParam()));
        message->SetResult(0);
    } else if (id == nSelectPvxServerMsg) {
        OnSelectPvxServer();
        message->SetResult(0);
    } else {
        return CPropertyPage::event(event);
    }
    return true;
}

// Depth 0 to 1 disables the window; back to 0 enables it; the wait cursor
// follows every level.
void KvQueryFileDialog::BeginWait()
{
    // On the save sheet the sheet keeps the count and m_waitCount is not touched. BeginWait and
    // EndWait must therefore find the same sheet, or one of the two counts stays unbalanced.
    if (KvQueryFileSheet* sheet = SaveSheet())
        return sheet->BeginBusy();
    if (KvlWinApp* app = KvlWinApp::App())
        app->BeginWaitCursor();
    if (m_waitCount++ == 0)
        window()->setEnabled(false);
}

void KvQueryFileDialog::EndWait()
{
    if (KvQueryFileSheet* sheet = SaveSheet())
        return sheet->EndBusy();
    // The count does not go below zero, and the window is enabled only by the call that brings it
    // from 1 to 0.
    if (m_waitCount > 0 && --m_waitCount == 0)
        window()->setEnabled(true);
    if (KvlWinApp* app = KvlWinApp::App())
        app->EndWaitCursor();
}

void KvQueryFileDialog::EndWith(int result)
{
    // Outside DoModal there is no frame, as on the save sheet, and the call does nothing; there
    // the sheet's own OnCommand closes the window.
    if (m_frame != nullptr)
        m_frame->EndDialog(result);
}
