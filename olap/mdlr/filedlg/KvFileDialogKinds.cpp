/*
 * Adapts the common file dialog for two uses by overriding one step in each. The data file dialog
 * completes the name to save before the base class accepts it, taking the extension from the text
 * of the chosen format. The other replaces the base class's handling of a type choice, so it
 * neither switches trees nor reads the folder again.
 */
#include "KvFileDialogKinds.h"

#include "MdlrTexts.h"

#include <KvQueryTreeCtrl.h>

namespace {

const unsigned kTextFirstOutputFormat = 11168;

// The extension of an output format's text, from its last '.' (".xls" for
// "Excel 2.0 ( Biff2 )|*.xls").
CString FormatExtension(int index)
{
    // The format texts must have consecutive ids in the order of the type list: type index 2 reads
    // text 11170.
    const CString text = mdlr::Text(kTextFirstOutputFormat + static_cast<unsigned>(index));
    const int dot = text.ReverseFind('.');
    return dot < 0 ? CString() : text.Mid(dot);
}

} // namespace

KvQueryDataFileDialog::KvQueryDataFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                                             DWORD dwFlags, const char* lpszFilter, int autoListKind,
                                             BOOL bAutoListCollapse, QWidget* pParentWnd)
    : KvQueryFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, 0, lpszFilter, autoListKind,
                        bAutoListCollapse, pParentWnd)
{
}

// A name to save without a known extension takes the chosen format's, once.
void KvQueryDataFileDialog::OnOK()
{
    ReadControls();
    const bool open = m_bOpenFileDialog != FALSE;
    // An empty name, one ending in a backslash, or no chosen type is passed to the base class as
    // typed.
    if (!open && !m_strFileName.IsEmpty() && m_strFileName[m_strFileName.GetLength() - 1] != '\\' &&
        !filedlg::HasKnownExtension(m_strFileName, m_types) && SelectedType() >= 0) {
        const CString extension = FormatExtension(SelectedType());
        // Mid(1) drops the dot because WithDefaultExtension adds its own. A format text without a
        // dot gives an empty extension, and the name stays as it is.
        m_strFileName = filedlg::WithDefaultExtension(m_strFileName, extension.Mid(1));
        FillControls();
    }
    KvQueryFileDialog::OnOK();
}

KvFolianFileDialog::KvFolianFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                                       DWORD dwFlags, const char* lpszFilter, int autoListKind,
                                       BOOL bAutoListCollapse, QWidget* pParentWnd)
    : KvQueryFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, 0, lpszFilter, autoListKind,
                        bAutoListCollapse, pParentWnd)
{
}

// Only the server tree's filter and the name to save follow the type.
void KvFolianFileDialog::ApplyType()
{
    ReadControls();
    const int type = SelectedType();
    const bool known = type >= 0 && type < static_cast<int>(m_types.size());
    // Without a valid type the filter is set to an empty string.
    ServerTree()->SetFilter(known ? m_types[type].pattern : CString(), 1);
    // The filter index counts from 1, so the first type gives 1 and no choice, index -1, gives 0.
    m_ofn.nFilterIndex = static_cast<uint32_t>(type + 1);
    if (!m_bOpenFileDialog && !m_strFileName.IsEmpty() && known)
        RetypeName(filedlg::ExtensionOfType(m_types[type]));
    FillControls();
}
