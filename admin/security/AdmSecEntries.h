#pragma once
// Puts the security editor into the console's table of entry points.
void AdmSecInstallEntries();
// Puts the security wizard into the wizard chooser's table.
void AdmSecInstallWizard();
