#pragma once
// What the alias tests share: pictures of their windows and the demo
// source's item of the catalog's data-source list.
class KvlDatasourceListItem;
class QWidget;

// Saves a picture of the window when ADMALI_SHOTS names a folder.
void AliasShot(QWidget* window, const char* name);
KvlDatasourceListItem* AliasDemoSourceItem();

