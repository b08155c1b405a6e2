// One export call's context: the caller's settings record, the ODBC
// environment, the metadata model, the log, tag and template files, and the
// error flag every step tests; also the log entries it writes.
#pragma once

#include "KvExport2Tw.h"
#include "KvlExportModel.h"
#include "KvlExportTextFile.h"
#include "KvlExportTexts.h"

#include <initializer_list>

class KvlExportContext
{
public:
    explicit KvlExportContext(KvlExportSettings* settings);
    ~KvlExportContext();
    KvlExportContext(const KvlExportContext&) = delete;
    KvlExportContext& operator=(const KvlExportContext&) = delete;

    KvlExportSettings& settings() { return *m_settings; }
    // Takes over the caller's ODBC environment (the record's field becomes null).
    void takeEnvironment();
    void*& environment() { return m_henv; }
    KvlExportModel& model() { return m_model; }

    KvlExportTextFile& logFile() { return m_log; }
    KvlExportTextFile& tagFile() { return m_tag; }
    KvlExportTextFile& templateFile() { return m_template; }

    bool cancelled() const { return m_settings->cancel.load() != 0; }
    bool failed() const { return m_error; }
    bool stopped() const { return m_error || cancelled(); }
    void setError() { m_error = true; }

    void logInfo(const CString& text) { log(kvlMsgInfoHeader, text); }
    void logError(const CString& text) { log(kvlMsgErrorHeader, text); }
    void logInfoId(unsigned id, std::initializer_list<CString> arguments = {});
    void logErrorId(unsigned id, std::initializer_list<CString> arguments = {});

private:
    void log(unsigned headerId, const CString& text);

    KvlExportSettings* m_settings;
    void* m_henv = nullptr;
    KvlExportModel m_model;
    KvlExportTextFile m_log{KvlExportTextFile::writeShared};
    KvlExportTextFile m_tag{KvlExportTextFile::writePrivate};
    KvlExportTextFile m_template{KvlExportTextFile::readTemplate};
    bool m_error = false;
};
