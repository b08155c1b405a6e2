#pragma once
// The query-resource editor's entries in the console's table: the main
// frame's open-resource-editor hook.
void AdmResInstallEntries();
