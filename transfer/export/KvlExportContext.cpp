/*
 * Owns the ODBC environment of one call and writes its log entries. Info and error texts both end
 * in log, which first updates lastMessage and then, if the log file is open, writes a timed header
 * line and the text.
 */
#include "KvlExportContext.h"

#include <sql.h>

#include <ctime>

namespace {

// The local time in the caller's time format (61449).
CString TimeText()
{
    const CString format = KvlExportText(kvlMsgTimeFormat);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[256] = {};
    // strftime returns 0 when the result does not fit the buffer; the header then gets an empty
    // time.
    if (format.IsEmpty() || std::strftime(buffer, sizeof buffer, format, &local) == 0)
        return CString();
    return CString(buffer);
}

} // namespace

KvlExportContext::KvlExportContext(KvlExportSettings* settings) : m_settings(settings) {}

KvlExportContext::~KvlExportContext()
{
    if (m_henv != nullptr)
        SQLFreeHandle(SQL_HANDLE_ENV, m_henv);
}

void KvlExportContext::takeEnvironment()
{
    m_henv = m_settings->henv;
    // Leaves the context as the single owner, so the handle is not freed twice.
    m_settings->henv = nullptr;
}

void KvlExportContext::log(unsigned headerId, const CString& message)
{
    // A file-error reason ends with its line end; an entry is one message line.
    CString text = message;
    // "abc\n\n" becomes "abc". A text of line ends alone becomes empty and is dropped, leaving
    // lastMessage as it was.
    while (!text.IsEmpty() && text.Right(1) == "\n")
        text = text.Left(text.GetLength() - 1);
    if (text.IsEmpty())
        return;
    m_settings->lastMessage = text;
    if (!m_log.isOpen())
        return;
    // Takes the reason of a failed log write, so the caller's errorText is not touched.
    CString ignored;
    m_log.write(KvlExportText(headerId, {TimeText()}), ignored, true);
    m_log.write(text, ignored, true);
}

void KvlExportContext::logInfoId(unsigned id, std::initializer_list<CString> arguments)
{
    logInfo(KvlExportText(id, arguments));
}

void KvlExportContext::logErrorId(unsigned id, std::initializer_list<CString> arguments)
{
    logError(KvlExportText(id, arguments));
}
