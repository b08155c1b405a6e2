// Texts of the query builder's windows that the SQL components open: the
// Data Source page and sheet, the Change Link and expression dialogs, the
// join check, reading query documents and importing host query objects.
#include "KvResourceTable.h"

#include <iterator>

static const KvResString strings[] = {
    {16818, "Description"},
    {16847, "Name"},
    {18002, "<Default data source>"},
    {18005, "Data Source"},
    {18011, "Retrieving query object list."},
    {18012, "&SELECT statement"},
    {18032, "\nThe data source only allows runtime access so you cannot change the query definition.  "
            "Please choose a different data source."},
    {18034, "Your administrator has set this data source to only allow runtime access.  You can not create a new "
            "query against a runtime-only data source.  Please choose a different source."},
    {18035, "The data source, '%1', cannot be found.  Please select a new data source for this query."},
    {18044, "Do you want to correct the error by editing the select statement?"},
    {18045, "Cannot add all of the items to the list."},
    {18046, "Query object '%1' was not found."},
    {18048, "%1 table(s) must be Change Linked to make the %2 executable."},
    {18049, "All Change Link updates will be lost.\nAre you sure you want to cancel?"},
    {18050, "Cancel Change Link"},
    {18051, "The data source cannot be changed until %1 remaining tables are Change Linked.\n"
            "Are you sure you want to end Change Link?"},
    {18052, "Change Link Invalid Tables"},
    {18053, "The data source cannot be changed until the remaining table is Change Linked.\n"
            "Are you sure you want to end Change Link?"},
    {18054, "Table to change"},
    {18055, "%1 Tables to change"},
    {18058, "OK"},
    {18061, "query"},
    {18096, "The connection to the data source was canceled."},
    {18097, "Do you want to choose a new data source for this application?"},
    {18098, "The application uses the default data source and the current default data source does not match the "
            "application's data source.  Choose a valid data source for this application."},
    {18099, "The query document is damaged: %1"},
    {18995, "Close"},
    {19000, "Print"},
    {19020, "The following tables, or groups of tables, are not joined explicitly. This query may perform poorly and "
            "produce a large result set.\nDo you want to continue?\n\n\t%1."},
    {19024, "Would you like to continue using this SQL string?"},
    {22354, "The query contains an invalid variable"},
};

static const KvResControlText dataSourceTexts[] = {{18520, "&Data source:"}};
static const KvResControlText changeLinkTexts[] = {
    {18500, "&Qualifier:"}, {18501, "&Table/View:"}, {18502, "&Owner:"}, {18519, "&Member:"},
    {18556, "Update"}, {18557, "Close"}, {18559, "Table(s)/View(s) to be &replaced"}, {18560, "Replace with "},
};
static const KvResControlText expressionTexts[] = {{18578, "&Expression:"}};

static const KvResControlText importTexts[] = {
    {18593, "&Data source:"}, {18594, "&Collection:"}, {18595, "&Query object:"}, {9, "&Help"}};
static const KvResControlText chooseTexts[] = {
    {18592, "Two matching query objects were found.  Choose the query object that you would like to import."},
    {18591, "&Query objects:"}, {9, "&Help"}};

static const KvResControlText messageTexts[] = {{1, "OK"}};

static const KvResControlText statusTexts[] = {{2, "Cancel"}};

static const KvResDialog dialogs[] = {
    {50, "Data Source", dataSourceTexts, static_cast<int>(std::size(dataSourceTexts))},
    {60, "Change Link", changeLinkTexts, static_cast<int>(std::size(changeLinkTexts))},
    {61, "Expression", expressionTexts, static_cast<int>(std::size(expressionTexts))},
    {62, "", messageTexts, static_cast<int>(std::size(messageTexts))},
    {67, "Import Query Object", importTexts, static_cast<int>(std::size(importTexts))},
    {68, "Choose Query Object", chooseTexts, static_cast<int>(std::size(chooseTexts))},
    {29000, "", statusTexts, static_cast<int>(std::size(statusTexts))},
};

extern const KvResourcePart kvQueryBuilderTexts;
const KvResourcePart kvQueryBuilderTexts = {
    .strings = strings,
    .stringCount = static_cast<int>(std::size(strings)),
    .dialogs = dialogs,
    .dialogCount = static_cast<int>(std::size(dialogs)),
};
