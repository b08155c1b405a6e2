#pragma once
// Puts the security editor into the console's table of entry points.
void AdmSecInstallEntries();
