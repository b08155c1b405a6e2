// The data-file dialogs: a file dialog that offers the data-file formats
// as its filters and, when saving, forces the chosen format's extension on
// the name. DulFileDataDialog lists the output formats, DulRWFileDataDialog
// the formats that are both read and written.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <QFileDialog>

class QWidget;

// The file dialog itself: non-native, so that it looks and behaves the same
// everywhere and tests can drive it.
class KVSQL_EXPORT DulDataFormatFileDialog : public QFileDialog {
public:
    // firstText: the text id of the first format listed (the filters).
    DulDataFormatFileDialog(int open, const CString& defaultExtension, const CString& fileName,
                            unsigned long flags, const CString& filter, unsigned firstText, QWidget* parent);

    // The name in the file-name box with the selected format's extension.
    static CString NameWithExtension(const CString& name, const CString& formatText);

protected:
    // When saving, the chosen format's extension goes on the name first.
    void accept() override;

private:
    int fSave;
    unsigned fFirstText;
};

class KVSQL_EXPORT DulFileDataDialogBase {
public:
    virtual ~DulFileDataDialogBase() = default;
    virtual CString GetPathNameAndExtension() const = 0;
    virtual int GetSelectedFileFormat() const = 0;
    virtual int DoModal() = 0;

    // "description|pattern|" for each format, and one more "|" at the end:
    // the output formats, or with readWrite the read/write formats.
    static CString GetDataFormatFilter(int readWrite);
};

class KVSQL_EXPORT DulFileDataDialog : public DulFileDataDialogBase {
public:
    DulFileDataDialog(const char* title, const char* fileName, const char* defaultExtension, int open,
                      const char* format, unsigned long flags, QWidget* parent);
    ~DulFileDataDialog() override;
    DulFileDataDialog(const DulFileDataDialog&) = delete;
    DulFileDataDialog& operator=(const DulFileDataDialog&) = delete;

    CString GetPathNameAndExtension() const override;
    // The output format (DulDataFileFormat) of the selected entry.
    int GetSelectedFileFormat() const override;
    // IDOK or IDCANCEL.
    int DoModal() override;
    DulDataFormatFileDialog* Dialog() const { return fDialog; }

protected:
    DulFileDataDialog(const char* title, const char* fileName, const char* defaultExtension, int open,
                      const char* format, unsigned long flags, QWidget* parent, int readWrite);

private:
    DulDataFormatFileDialog* fDialog;
};

class KVSQL_EXPORT DulRWFileDataDialog : public DulFileDataDialog {
public:
    DulRWFileDataDialog(const char* title, const char* fileName, const char* defaultExtension, int open,
                        const char* format, unsigned long flags, QWidget* parent);
    // The read/write format (DulRWDataFileFormat) of the selected entry.
    int GetSelectedFileFormat() const override;
};
