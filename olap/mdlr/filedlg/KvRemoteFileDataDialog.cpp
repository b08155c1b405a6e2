/*
 * Wraps a remote file dialog so that a file and its data format are chosen together. The
 * constructor turns a format name into a preselected filter entry, and GetSelectedFileFormat turns
 * the entry chosen in DoModal back into a format number. The read/write variant passes readWrite
 * to the shared constructor, which then takes another range of format texts, another filter and
 * another dialog class.
 */
#include "KvRemoteFileDataDialog.h"

#include "KvFileDialogKinds.h"
#include "MdlrTexts.h"

namespace {

// Inclusive ranges of text ids, one text per format: 16 output formats and 8 read/write formats.
const unsigned kFirstOutputFormat = 11168, kLastOutputFormat = 11183;
const unsigned kFirstRWFormat = 11184, kLastRWFormat = 11191;

} // namespace

int KvRemoteFileDataDialog::PreselectedFormat(const char* formatName, unsigned firstText, unsigned lastText)
{
    if (formatName == nullptr || *formatName == '\0')
        return 0;
    // The first text is not compared, since running down to it already gives 0, the same result as
    // a match there. A match at 11171 in the output range gives 11171 - 11168 = 3.
    unsigned at = lastText;
    for (; at > firstText; --at) {
        CString name = mdlr::Text(at);
        const int bar = name.Find('|');
        if (bar >= 0)
            name = name.Left(bar);
        if (name.CompareNoCase(formatName) == 0)
            break;
    }
    return static_cast<int>(at - firstText);
}

KvRemoteFileDataDialog::KvRemoteFileDataDialog(const char* title, const char* fileName, const char* defExt,
                                               BOOL bOpen, const char* formatName, DWORD flags, QWidget* pParent)
    : KvRemoteFileDataDialog(title, fileName, defExt, bOpen, formatName, flags, pParent, false)
{
}

KvRemoteFileDataDialog::KvRemoteFileDataDialog(const char* title, const char* fileName, const char* defExt,
                                               BOOL bOpen, const char* formatName, DWORD flags, QWidget* pParent,
                                               bool readWrite)
    : m_title(title != nullptr ? title : "")
{
    const int preselected = readWrite ? PreselectedFormat(formatName, kFirstRWFormat, kLastRWFormat)
                                      : PreselectedFormat(formatName, kFirstOutputFormat, kLastOutputFormat);
    CString name = fileName != nullptr ? fileName : "";
    name.TrimRight();
    // The filter has to list its types in the order of the format texts, because the position
    // found above is used as the filter index.
    const CString filter = GetDataFormatFilter(readWrite ? 1 : 0);
    if (readWrite)
        m_dialog = std::make_unique<KvFolianFileDialog>(bOpen, defExt, name, flags, filter, 0, FALSE, pParent);
    else
        m_dialog = std::make_unique<KvQueryDataFileDialog>(bOpen, defExt, name, flags, filter, 0, FALSE, pParent);
    m_dialog->m_ofn.lpstrTitle = m_title;
    // Filter indexes count from 1 and formats from 0: format 3 is preselected as index 4, and
    // GetSelectedFileFormat takes the 1 off again.
    m_dialog->m_ofn.nFilterIndex = static_cast<uint32_t>(preselected + 1);
}

// Defined here because the header only declares KvQueryFileDialog, and the unique_ptr needs the
// complete type to delete it.
KvRemoteFileDataDialog::~KvRemoteFileDataDialog() = default;

CString KvRemoteFileDataDialog::GetPathNameAndExtension() const
{
    return m_dialog->GetPathName();
}

int KvRemoteFileDataDialog::GetSelectedFileFormat() const
{
    return static_cast<int>(m_dialog->m_ofn.nFilterIndex) - 1;
}

int KvRemoteFileDataDialog::DoModal()
{
    return static_cast<int>(m_dialog->DoModal());
}

KvRemoteRWFileDataDialog::KvRemoteRWFileDataDialog(const char* title, const char* fileName, const char* defExt,
                                                   BOOL bOpen, const char* formatName, DWORD flags, QWidget* pParent)
    : KvRemoteFileDataDialog(title, fileName, defExt, bOpen, formatName, flags, pParent, true)
{
}

int KvRemoteRWFileDataDialog::GetSelectedFileFormat() const
{
    // The first entry has index 1 and gives format 2, so this number is not on the scale of
    // PreselectedFormat, which gives 0 for the first entry.
    return static_cast<int>(m_dialog->m_ofn.nFilterIndex) + 1;
}
