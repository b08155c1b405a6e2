/*
 * Adapts the default-library request to the shared list dialog. The constructor fills a list
 * request whose callbacks lead back to this object; FillFromLibraryList and Apply then forward to
 * the driver with the driver's own context.
 */
#include "librarychoicedialog.h"

#include <algorithm>
#include <cstring>
#include <iterator>

QStringList SplitLibraryList(const QString& list)
{
    QStringList names;
    QString name;
    bool quoted = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        // Tested before the single quote, so a doubled quote inside quotes does not end the name.
        // The list QGPL "A B" "C""D" gives three names: QGPL, "A B" and "C""D".
        if (c == '"' && quoted && i + 1 < list.size() && list[i + 1] == '"') {
            name += "\"\"";
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            name += c;
        } else if (c == ' ' && !quoted) {
            // Several blanks in a row add no empty names.
            if (!name.isEmpty())
                names << name;
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.isEmpty())
        names << name;
    return names;
}

LibraryChoiceDialog::LibraryChoiceDialog(KvoDlgDefaultLibrary& library, QWidget* parent)
    : ListChoiceDialog(IDD, IDC_LIBRARY_LABEL, IDC_LIBRARY, m_listChoice, parent), m_library(library)
{
    std::copy(std::begin(library.value), std::end(library.value), m_listChoice.value);
    // The base constructor ran while the list request was still zeroed, so the value and the
    // diagnostics source are set again here.
    m_value = QString::fromUtf8(m_listChoice.value);
    m_listChoice.fill = FillFromLibraryList;
    m_listChoice.apply = Apply;
    m_listChoice.context = this;
    SetDiagnostics(library.nextDiagnostic, library.context);
}

BOOL LibraryChoiceDialog::OnInitDialog()
{
    BOOL result = ListChoiceDialog::OnInitDialog();
    FillList();
    return result;
}

int LibraryChoiceDialog::FillFromLibraryList(void* context, void* list, KvoDlgAddEntryFn add)
{
    auto* self = static_cast<LibraryChoiceDialog*>(context);
    const char* text = self->m_library.libraryList ? self->m_library.libraryList(self->m_library.context) : nullptr;
    if (text == nullptr)
        return 0;
    for (const QString& name : SplitLibraryList(QString::fromUtf8(text)))
        add(list, name.toUtf8().constData(), "");
    return 1;
}

int LibraryChoiceDialog::Apply(void* context, const char* value)
{
    auto* self = static_cast<LibraryChoiceDialog*>(context);
    if (self->m_library.apply != nullptr && !self->m_library.apply(self->m_library.context, value))
        return 0;
    // The base class stores the accepted value only in the list request, so it is copied to the
    // driver's structure here. It fits, since Confirm builds it in a buffer of the same size.
    std::copy(value, value + std::strlen(value) + 1, self->m_library.value);
    return 1;
}
