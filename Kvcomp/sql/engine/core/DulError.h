// DulError: the base error record of the SQL components. A message and an
// error code are each held either as a string id of the hosting program or
// as a ready text; the error source is always an id.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

class KVSQL_EXPORT DulError {
public:
    enum Status : std::int32_t { NoError = 1, Information = 3, ErrorStatus = 4 };
    static const unsigned kMessageUnknown = 23000;
    static const unsigned kErrorCodeUnknown = 23001;
    static const unsigned kErrorSourceUnknown = 23002;

    explicit DulError(Status status = NoError, unsigned messageId = kMessageUnknown,
                      unsigned errorCodeId = kErrorCodeUnknown, unsigned errorSourceId = kErrorSourceUnknown);
    DulError(const DulError& other) = default;
    virtual ~DulError();
    // Copies everything but the handled flag, which stays the target's own.
    virtual DulError& operator=(const DulError& other);

    Status CurrentStatus() const { return m_status; }
    void SetCurrentStatus(Status status) { m_status = status; }

    void SetMessage(unsigned id);
    void SetMessage(const char* text);
    // The text of string `id` with %1 (and %2) replaced by the arguments.
    void SetMessage(const char* argument, unsigned id);
    void SetMessage(const char* argument1, const char* argument2, unsigned id);
    // The message text when there is one, else the string of the message id.
    void Message(CString& out) const;
    unsigned Message() const { return m_messageId; }

    void SetErrorCode(unsigned id);
    void SetErrorCode(const char* text);
    void ErrorCode(CString& out) const;
    unsigned ErrorCode() const { return m_errorCodeId; }

    void SetErrorSource(unsigned id) { m_errorSourceId = id; }
    void ErrorSource(CString& out) const;
    unsigned ErrorSource() const { return m_errorSourceId; }

    int IsHandled() const { return m_handled; }
    void SetIsHandled(int handled) { m_handled = handled; }

protected:
    Status m_status;
    int m_handled = 0;
    unsigned m_messageId;
    unsigned m_errorCodeId;
    unsigned m_errorSourceId;
    CString m_messageText;
    CString m_errorCodeText;
};
