// What the data-source setup asks of the dialog module's setup pages. The
// pages define these functions; until a module holding them is linked,
// the setup works from the request's attributes alone, as without a window.
#pragma once

#include <string>

class DataSourceSetup;

enum class SheetEnd { NotShown, Ok, Cancel };

// The data-source sheet over setup.parent, filled from and written back to
// setup's values; NotShown when no display can be had.
SheetEnd EditDataSourceInSheet(DataSourceSetup& setup) __attribute__((weak));
// Asks whether the existing data source of that name is to be replaced.
bool AskToReplaceDataSource(DataSourceSetup& setup, const std::string& dataSource) __attribute__((weak));
