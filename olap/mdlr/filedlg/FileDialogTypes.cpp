// The remote file dialog's file types: choosing one (which tree, which
// filter, which extension a name to save gets) and typed wildcards.
#include "KvQueryFileDialog.h"

#include "KvDataViewTreeCtrl.h"
#include "KvlPlaceManagerSet.h"
#include "MdlrTexts.h"

#include <KvQtString.h>
#include <KvQueryTreeCtrl.h>
#include <KvlDlgToolBar.h>
#include <KvlPvxPaths.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

const unsigned kTextDataViewType = 640;

} // namespace

int KvQueryFileDialog::SelectedType() const
{
    return m_typeCombo->currentIndex();
}

bool KvQueryFileDialog::DataViewTypeSelected() const
{
    const CString prefix = mdlr::Text(kTextDataViewType);
    return m_dataViewTree != nullptr && !prefix.IsEmpty() &&
           m_typeCombo->currentText().startsWith(KvToQString(prefix));
}

void KvQueryFileDialog::ApplyType()
{
    const int type = SelectedType();
    ApplyPattern(type >= 0 && type < static_cast<int>(m_types.size()) ? m_types[type].pattern : CString());
}

void KvQueryFileDialog::ApplyPattern(const CString& pattern)
{
    ReadControls();
    BeginWait();
    const bool dataViews = DataViewTypeSelected();
    if (m_dataViewTree != nullptr)
        ShowTree(dataViews);
    if (!dataViews)
        m_serverTree->SetFilter(pattern, 1);
    m_strFolder = FolderPath();
    m_strFileName.TrimLeft();
    m_strFileName.TrimRight();
    m_ofn.nFilterIndex = static_cast<uint32_t>(SelectedType() + 1);
    if (!m_bOpenFileDialog && !m_strFileName.IsEmpty()) {
        const int type = SelectedType();
        RetypeName(type >= 0 && type < static_cast<int>(m_types.size()) ? filedlg::ExtensionOfType(m_types[type])
                                                                        : CString());
    }
    UpdateToolBar();
    FillControls();
    EndWait();
}

// The name keeps its stem and takes the type's extension ("*.*": the default
// extension, or the name as typed without one); a data view takes none.
void KvQueryFileDialog::RetypeName(const CString& typeExtension)
{
    CString extension = typeExtension;
    if (extension == ".*") {
        if (m_ofn.lpstrDefExt == nullptr)
            return;
        m_strDefExt = m_ofn.lpstrDefExt;
        extension = "." + m_strDefExt;
    } else {
        m_strDefExt = extension.Mid(1);
    }
    char server[kKvlPathSize] = {}, dir[kKvlPartSize] = {}, name[kKvlPartSize] = {}, scheme[kKvlSchemeSize] = {};
    KvlSplitPath(m_strFileName, server, dir, name, nullptr, scheme);
    char rebuilt[kKvlPathSize] = {};
    KvlMakePath(rebuilt, server, dir, name, DataViewTypeSelected() ? "" : static_cast<const char*>(extension), scheme);
    m_strFileName = rebuilt;
}

void KvQueryFileDialog::ShowTree(bool dataViews)
{
    KvlSECTreeCtrl* shown = dataViews ? static_cast<KvlSECTreeCtrl*>(m_dataViewTree) : m_serverTree;
    static_cast<QStackedWidget*>(m_placeholder)->setCurrentWidget(shown);
    m_pActiveTree = shown;
    KvlPlaceManagerSet::Instance().SetPlace(dataViews ? KvlPlaceManagerSet::DataViews
                                                      : KvlPlaceManagerSet::AnalysisServer);
}

// Up one level always; new collection among data views, new folder elsewhere.
void KvQueryFileDialog::UpdateToolBar()
{
    const bool dataViews = DataViewTypeSelected();
    for (QAction* action : m_toolBar->actions()) {
        const UINT id = action->data().toUInt();
        if (id == ID_NEW_COLLECTION || id == ID_NEW_FOLDER)
            action->setVisible((id == ID_NEW_COLLECTION) == dataViews);
    }
    m_toolBar->UpdateBar();
}

// A typed pattern of a type chooses that type; any other becomes the filter
// as typed.
void KvQueryFileDialog::OnTypedWildcard()
{
    const CString typed = m_strFileName;
    const int type = filedlg::TypeOfPattern(typed, m_types);
    if (type >= 0) {
        m_typeCombo->setCurrentIndex(type);
        ApplyType();
        m_strFileName.Empty();
        FillControls();
        FocusName(false);
        return;
    }
    ApplyPattern(typed);
    m_strFileName = typed;
    FillControls();
    FocusName(true);
}

void KvQueryFileDialog::FocusName(bool select)
{
    m_nameEdit->setFocus();
    if (select)
        m_nameEdit->selectAll();
}
