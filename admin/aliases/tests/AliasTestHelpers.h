#pragma once
// What the alias tests share: pictures of their windows, the demo source's
// item of the catalog's data-source list, and the checks of the pages' pictures.
class KvlDatasourceListItem;
class PelSelectDatasourcePage;
class QWidget;

// Saves a picture of the window when ADMALI_SHOTS names a folder.
void AliasShot(QWidget* window, const char* name);
KvlDatasourceListItem* AliasDemoSourceItem();

// Expects a selection page to show bitmap at its left, the prompt's top level
// with the picture's and the prompt, name edit and list in one column beside it.
void ExpectChoicePagePicture(QWidget* page, int pictureId, int promptId, int listId, unsigned bitmap);
// Expects the import's data-source page to paint bitmap 6 pixels in from its
// top left, with the list 6 pixels right of it and the two tops level.
void ExpectDatasourcePagePicture(PelSelectDatasourcePage* page, unsigned bitmap);
