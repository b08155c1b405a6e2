/*
 * Creates the one table on first use and scans its wizard slots for one that is set.
 */
#include "PelEntryPoints.h"

PelEntryPoints& PelEntries() {
  static PelEntryPoints entries;
  return entries;
}

bool PelAnyWizardAvailable() {
  for (PelEntryPoints::Wizard wizard : PelEntries().wizards)
    if (wizard != nullptr) return true;
  return false;
}
