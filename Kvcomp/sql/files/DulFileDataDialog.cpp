/*
 * Shows a file dialog whose filters are the data-file formats, and turns the chosen filter back
 * into a format number. The filter texts are string resources with consecutive ids, so a filter's
 * position in the list, its offset from the first id and the format number are tied together. The
 * constructor builds the filter list and selects the entry for the caller's format; after DoModal
 * the getters read the path and the entry from the same dialog. When saving, accept puts the
 * extension of the chosen filter on the name before Qt looks at it.
 */
#include "DulFileDataDialog.h"

#include <KvWinTypes.h>
#include <mfc/KvHooks.h>

#include <QLineEdit>

#include <algorithm>
#include <strings.h>

namespace {

// The output texts take ids 11168 to 11183 and the read/write texts 11184 to 11191. The ranges
// adjoin, so neither count can grow without running into other ids, and the order of the texts
// must follow the order of the format numbers.
constexpr unsigned kOutputTexts = 11168;
constexpr unsigned kOutputCount = 16;
constexpr unsigned kRWTexts = 11184;
constexpr unsigned kRWCount = 8;
constexpr unsigned long kOverwritePrompt = 0x2;

QString Utf8(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text));
}

CString FormatText(unsigned id)
{
    CString text;
    KvLoadStringResource(id, text);
    return text;
}

// "Text|*.txt|CSV|*.csv||" as Qt filters: "Text (*.txt)", "CSV (*.csv)".
QStringList QtFilters(const CString& filter)
{
    QStringList filters;
    QStringList parts = Utf8(filter).split('|');
    // The sample above splits into six parts, the last two empty because of the closing bars, and
    // the test for an empty description drops that pair. Each real format needs a description,
    // since dropping one would shift the later entries away from their text ids.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            filters << parts[i] + " (" + parts[i + 1] + ")";
    return filters;
}

// The entry the format argument names: an exact description (output) or
// a part of the text (read/write), searched from the last to the second.
int InitialEntry(const char* format, unsigned first, unsigned count, int readWrite)
{
    if (!format)
        return 0;
    // Entry 0 is not compared because it is also the answer when nothing matches. For output,
    // "Text|*.txt" has its bar at 4, so "Text" must equal the format; for read/write the format
    // may also match inside the pattern.
    for (int n = static_cast<int>(count) - 1; n >= 1; --n) {
        CString text = FormatText(first + static_cast<unsigned>(n));
        int bar = text.ReverseFind('|');
        if (readWrite ? text.Find(format) >= 0 : (bar >= 0 ? text.Left(bar) : text) == format)
            return n;
    }
    return 0;
}

} // namespace

CString DulFileDataDialogBase::GetDataFormatFilter(int readWrite)
{
    unsigned first = readWrite ? kRWTexts : kOutputTexts;
    unsigned count = readWrite ? kRWCount : kOutputCount;
    CString filter;
    for (unsigned n = 0; n < count; ++n)
        filter += FormatText(first + n) + "|";
    return filter + "|";
}

DulDataFormatFileDialog::DulDataFormatFileDialog(int open, const CString& defaultExtension,
                                                 const CString& fileName, unsigned long flags,
                                                 const CString& filter, unsigned firstText, QWidget* parent)
    : QFileDialog(parent), fSave(!open), fFirstText(firstText)
{
    // accept() looks up the name box by its object name, and that widget exists in Qt's own
    // dialog, not in a native one.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!(flags & kOverwritePrompt))
        setOption(QFileDialog::DontConfirmOverwrite);
    setDefaultSuffix(Utf8(defaultExtension));
    setNameFilters(QtFilters(filter));
    if (!fileName.IsEmpty())
        selectFile(Utf8(fileName));
}

// With "CSV|*.csv" the extension is ".csv". "Orders.CSV" has 10 characters, so keep is 6, the tail
// matches without regard to case, and the result is "Orders.csv". Another extension stays:
// "data.txt" becomes "data.txt.csv".
CString DulDataFormatFileDialog::NameWithExtension(const CString& name, const CString& formatText)
{
    CString text = name;
    text.TrimRight(' ');
    // An empty name or a path ending in a slash names no file, so no extension is added to it.
    if (text.IsEmpty() || text[text.GetLength() - 1] == '/')
        return text;
    int dot = formatText.ReverseFind('.');
    CString extension = dot >= 0 ? formatText.Mid(dot) : CString();
    int keep = text.GetLength() - extension.GetLength();
    // The test on keep leaves a name that is nothing but the extension from being cut to nothing,
    // and stops a negative length for names shorter than the extension.
    if (keep > 0 && strcasecmp(text.Mid(keep), extension) == 0)
        text = text.Left(keep);
    text.TrimRight(' ');
    return text + extension;
}

void DulDataFormatFileDialog::accept()
{
    auto* box = findChild<QLineEdit*>("fileNameEdit");
    if (fSave && box) {
        // indexOf gives -1 when the selected filter is not in the list; the id is then that of the
        // first format.
        int entry = static_cast<int>(nameFilters().indexOf(selectedNameFilter()));
        CString formatText = FormatText(fFirstText + static_cast<unsigned>(std::max(entry, 0)));
        CString name = NameWithExtension(CString(box->text().toUtf8().constData()), formatText);
        // The box must hold the final name before the base accept runs, because Qt takes the file
        // from it and asks about overwriting that very name.
        box->setText(Utf8(name));
    }
    QFileDialog::accept();
}

DulFileDataDialog::DulFileDataDialog(const char* title, const char* fileName, const char* defaultExtension,
                                     int open, const char* format, unsigned long flags, QWidget* parent)
    : DulFileDataDialog(title, fileName, defaultExtension, open, format, flags, parent, 0)
{
}

DulFileDataDialog::DulFileDataDialog(const char* title, const char* fileName, const char* defaultExtension,
                                     int open, const char* format, unsigned long flags, QWidget* parent,
                                     int readWrite)
{
    // The first character is dropped, so callers pass the extension with its dot: ".csv" gives
    // "csv". Null and empty both mean no default extension.
    CString extension = defaultExtension && *defaultExtension ? CString(defaultExtension + 1) : CString();
    CString name = fileName ? fileName : "";
    name.TrimRight(' ');
    unsigned first = readWrite ? kRWTexts : kOutputTexts;
    fDialog = new DulDataFormatFileDialog(open, extension, name, flags, GetDataFormatFilter(readWrite), first,
                                          parent);
    if (title)
        fDialog->setWindowTitle(QString::fromUtf8(title));
    int entry = InitialEntry(format, first, readWrite ? kRWCount : kOutputCount, readWrite);
    fDialog->selectNameFilter(fDialog->nameFilters().value(entry));
}

DulFileDataDialog::~DulFileDataDialog()
{
    // This object owns the dialog, but a Qt parent deletes its children too, so it must be
    // destroyed before the parent widget.
    delete fDialog;
}

CString DulFileDataDialog::GetPathNameAndExtension() const
{
    // With nothing selected, value(0) yields an empty string and so an empty path.
    return CString(fDialog->selectedFiles().value(0).toUtf8().constData());
}

int DulFileDataDialog::GetSelectedFileFormat() const
{
    return static_cast<int>(fDialog->nameFilters().indexOf(fDialog->selectedNameFilter()));
}

int DulFileDataDialog::DoModal()
{
    return fDialog->exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

DulRWFileDataDialog::DulRWFileDataDialog(const char* title, const char* fileName, const char* defaultExtension,
                                         int open, const char* format, unsigned long flags, QWidget* parent)
    : DulFileDataDialog(title, fileName, defaultExtension, open, format, flags, parent, 1)
{
}

int DulRWFileDataDialog::GetSelectedFileFormat() const
{
    // The read/write format numbers start at 2, so the first entry gives 2 and the third gives 4.
    return DulFileDataDialog::GetSelectedFileFormat() + 2;
}
