// The dialogs a caller of the library opens on a report.
#include "EssbaseReport.h"

#include "dialogs/CalculationsDialog.h"
#include "dialogs/DataSortDialog.h"
#include "dialogs/EssbaseOptionsDialog.h"
#include "dialogs/RestrictDialog.h"
#include "dialogs/TopBottomDialog.h"

int EssbaseReport::ShowEssbaseOptions(QWidget* window)
{
    EssbaseOptionsDialog dialog(options, window);
    return dialog.DoModal() == IDOK ? 1 : 0;
}

// A null server name is passed on as an empty one. The scope supplies the window that the login
// dialog and its message boxes use, and ends with this call.
int EssbaseReport::ShowLogin(QWidget* window, const char* serverName)
{
    WindowScope scope(*this, window);
    return LoginThroughDialog(serverName != nullptr ? serverName : "") ? 1 : 0;
}

int EssbaseReport::ShowTopBottom(QWidget* window)
{
    // Both rules are handed over, as in ShowDataSort, so each of the two dialogs works with the
    // ranking and the sort order together.
    TopBottomDialog dialog(m_lastResult, topBottom, orderBy, window);
    return dialog.DoModal() == IDOK ? 1 : 0;
}

int EssbaseReport::ShowRestrict(QWidget* window)
{
    RestrictDialog dialog(m_lastResult, restrictions, window);
    if (dialog.DoModal() != IDOK)
        return 0;
    // Restrictions can carry prompt variables, so these are rebuilt once the dialog is accepted;
    // after a cancel they stay as they were.
    WindowScope scope(*this, window);
    RebuildPromptVariables();
    return 1;
}

int EssbaseReport::ShowDataSort(QWidget* window)
{
    DataSortDialog dialog(m_lastResult, orderBy, topBottom, window);
    return dialog.DoModal() == IDOK ? 1 : 0;
}

int EssbaseReport::ShowCalculations(QWidget* window)
{
    CalculationsDialog dialog(m_lastResult, calculations, window);
    return dialog.DoModal() == IDOK ? 1 : 0;
}
