// The small text file the export writes its log and tag file with and reads
// its templates through: open by directory and name, read all, write, close;
// failures come back as the class library's file-error reason texts.
#pragma once

#include <mfc/CString.h>

#include <cstdio>

class KvlExportTextFile
{
public:
    enum Mode { readTemplate, writeShared, writePrivate };

    KvlExportTextFile(Mode mode = readTemplate) : m_mode(mode) {}
    ~KvlExportTextFile() { close(); }
    KvlExportTextFile(const KvlExportTextFile&) = delete;
    KvlExportTextFile& operator=(const KvlExportTextFile&) = delete;

    void setDirectory(const CString& directory) { m_directory = directory; }
    void setMode(Mode mode) { m_mode = mode; }
    // False for an empty name or a failed open, whose reason is appended to errorText.
    bool open(const CString& name, CString& errorText);
    bool isOpen() const { return m_file != nullptr; }
    // Every line followed by a line end, and one more at the end of the file.
    bool readAll(CString& text, CString& errorText);
    bool write(const CString& text, CString& errorText, bool addLineEnd);
    void close();
    CString path(const CString& name) const;

private:
    Mode m_mode;
    CString m_directory;
    FILE* m_file = nullptr;
};

// The reason text of a file-error cause, followed by a line end.
CString KvlFileErrorReason(int cause);
// The reason text of an errno value, by the cause it maps to.
CString KvlErrnoReason(int error);
