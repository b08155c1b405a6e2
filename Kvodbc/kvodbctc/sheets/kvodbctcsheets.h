// The option sheets of the test-and-configure program KVODBCTC, as its main
// form opens them: one data source's options ("&Edit Info...") and the
// driver-wide settings ("&Settings..."). Both are modal and write only on OK or Apply.
#pragma once

class QString;
class QWidget;

// PropEd32: the driver options one data source keeps in its ODBC.INI section.
// Returns IDOK or IDCANCEL.
int RunPropEd32(const QString& dataSourceName, QWidget* parent);

// The file the driver writes a data source's log to: its LogFile value, or
// the driver's default name without one, placed as the driver places it;
// empty when the value is empty (no log).
QString DataSourceLogFile(const QString& dataSourceName);

// PropInstall: the driver-wide settings, the versions, the Driver Manager's
// trace and the Print Files page. Returns IDOK or IDCANCEL.
int RunPropInstall(QWidget* parent);
