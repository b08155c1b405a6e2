// The library choice dialog: before a statement that names *CURLIB or
// *LIBL runs, the user picks the connection's default collection from the
// job's library list (or types one). Built over the collection template.
#pragma once

#include "listchoicedialog.h"

#include <QStringList>

// The list dialog's values, made before the list dialog that refers to them.
struct LibraryChoiceValues {
    KvoDlgLibraryChoice m_listChoice{};
};

class LibraryChoiceDialog : private LibraryChoiceValues, public ListChoiceDialog {
public:
    enum : UINT { IDD = 1001 };
    enum : int { IDC_LIBRARY = 1013, IDC_LIBRARY_LABEL = 1024 };
    LibraryChoiceDialog(KvoDlgDefaultLibrary& library, QWidget* parent);

protected:
    BOOL OnInitDialog() override;

private:
    static int FillFromLibraryList(void* context, void* list, KvoDlgAddEntryFn add);
    static int Apply(void* context, const char* value);

    KvoDlgDefaultLibrary& m_library;
};

// The names of a library list: split at blanks, a double-quoted part may
// hold blanks and "" inside quotes does not end it; quotes are kept.
QStringList SplitLibraryList(const QString& list);
