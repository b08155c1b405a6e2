// What the data-source setup asks of the dialog module's setup pages. The
// pages define these functions; until a module holding them is linked,
// the setup works from the request's attributes alone, as without a window.
#pragma once

#include <functional>
#include <string>

class DataSourceSetup;

// How a sheet ended: not shown (no display), OK with the values saved, OK
// declined while saving (the user would not replace a data source), Cancel.
enum class SheetEnd { NotShown, Saved, Declined, Cancel };
// What saving the sheet's values gave: Failed keeps the sheet open.
enum class SaveEnd { Saved, Declined, Failed };

// The data-source sheet over setup.parent, filled from setup's values. On
// OK the edited values go back into setup and save writes them; while it
// fails, the sheet shows the installer's error and stays open.
SheetEnd EditDataSourceInSheet(DataSourceSetup& setup, const std::function<SaveEnd()>& save) __attribute__((weak));
// Asks whether the existing data source of that name is to be replaced.
bool AskToReplaceDataSource(DataSourceSetup& setup, const std::string& dataSource) __attribute__((weak));
