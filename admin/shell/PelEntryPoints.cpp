/*
 * Creates the process's single entry table on the first call.
 */
#include "PelEntryPoints.h"

PelEntryPoints& PelEntries() {
  static PelEntryPoints entries;
  return entries;
}
