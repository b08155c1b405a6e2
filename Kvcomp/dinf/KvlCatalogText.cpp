/*
 * Builds and takes apart the backslash-separated list names that carry query parameters, and
 * supplies quoted SQL text, message texts and the error dialog. KveAppendParameter writes a field
 * and KveGetListParameter reads it back by position, so their quoting must stay in step.
 */
#include "KvlCatalogText.h"

#include <KvlMessageDialog.h>

#include <QApplication>

#include <cstring>
#include <string>

// Fields count from 0: in A\B\C field 1 is B. A field past the end gives an empty text, just as an
// empty field does.
CString KveGetStringField(const char* text, int n, char separator)
{
    if (text == nullptr || n < 0)
        return CString();
    const char* start = text;
    for (int field = 0; field < n; ++field) {
        start = std::strchr(start, separator);
        if (start == nullptr)
            return CString();
        ++start;
    }
    const char* end = std::strchr(start, separator);
    const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
    return CString(std::string(start, length).c_str());
}

CString KveGetParameterValue(const char* parameter)
{
    if (parameter == nullptr)
        return CString("NULL");
    CString value;
    value.Format("'%s'", parameter);
    return value;
}

void KveAppendParameter(CString& name, const char* parameter)
{
    name += "\\";
    name += KveGetParameterValue(parameter);
}

int KveGetListParameter(const char* listName, int n, CString& value)
{
    const CString field = KveGetStringField(listName, n, '\\');
    const int length = field.GetLength();
    // The length test comes first, as a lone quote would pass for both ends. '*ALL' has six
    // characters and gives the middle four; an unquoted NULL returns 0.
    if (length < 2 || field[0] != '\'' || field[length - 1] != '\'') {
        value.Empty();
        return 0;
    }
    value = field.Mid(1, length - 2);
    return 1;
}

// Inner quotes are doubled, so it's becomes 'it''s'. Null gives an empty quoted text.
CString KveQuoteSqlText(const char* text)
{
    std::string quoted = "'";
    for (const char* p = text ? text : ""; *p; ++p) {
        quoted += *p;
        if (*p == '\'')
            quoted += '\'';
    }
    quoted += '\'';
    return CString(quoted.c_str());
}

void KvlDisplayErrors(const CStringArray& errors, const char* caption)
{
    if (errors.GetSize() == 0)
        return;
    // Without a window system (a service) there is nobody to show them to.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    KvlMessageDialog dialog(errors, caption);
    dialog.DoModal();
}

CString KveLoadText(UINT id, const char* fallback)
{
    CString text;
    if (!text.LoadString(id))
        text = fallback;
    return text;
}
