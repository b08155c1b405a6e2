#pragma once
// Puts the alias editor into the console's table of entry points.
void AdmAliasInstallEntries();
