#pragma once
// A query file chosen on the workstation with the open-file dialog and read
// as the start of a new definition.
#include "QueryFileImport.h"

#include <QStringList>

// The dialog's filters from a filter text of "name|patterns|...||" pairs
// (patterns separated by ";"), each as "name (patterns)".
QStringList DialogFilters(const CString& filter);

// The chosen file; empty when the dialog was cancelled.
CString ChooseLocalQueryFile(QWidget* parent);

QueryFileOutcome ReadLocalQueryFile(DulSelectStatement& statement, CString& text, QWidget* window);
