#pragma once
// Checks of the pictures wizard pages show beside their prompt and list.
class PelSelectDatasourcePage;
class QWidget;

// Expects a selection page to show bitmap at its left, the prompt's top level
// with the picture's and the prompt, name edit and list in one column beside it.
void ExpectChoicePagePicture(QWidget* page, int pictureId, int promptId, int listId, unsigned bitmap);
// Expects the import's data-source page to paint bitmap 6 pixels in from its
// top left, with the list 6 pixels right of it and the two tops level.
void ExpectDatasourcePagePicture(PelSelectDatasourcePage* page, unsigned bitmap);
