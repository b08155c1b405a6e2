/*
 * Holds the process-wide SQL objects and installs the parser, the data-source manager and the
 * global variable manager in DulSqlObject. Creation starts with the data-source manager because
 * both variable managers are constructed with its pointer.
 */
#include "TransferObjects.h"

#include <DulDataSourceManager.h>
#include <DulSqlObject.h>
#include <DulSqlParser.h>
#include <DulVariableManager.h>

DulDataSourceManager* g_pDataSourceManager = nullptr;
DulVariableManager* g_pLocalVariableManager = nullptr;
DulVariableManager* g_pGlobalVariableManager = nullptr;
DulSqlParser* g_pSqlParser = nullptr;

namespace {

// The data-distribution application, as its connect strings announce it.
const char kApplicationId[] = "FERRANT";
const char kApplicationVersion[] = "4.00";
const SqlDialect kParserDialect = SqlDialect(3);

}  // namespace

void CreateTransferObjects() {
  // The null tests let a repeated call keep what exists; if a constructor throws, its pointer
  // stays null and a later call tries again.
  if (g_pDataSourceManager == nullptr)
    g_pDataSourceManager = new DulDataSourceManager(kApplicationId, kApplicationVersion, 0, "", 30000, 0, "", 1);
  if (g_pLocalVariableManager == nullptr) g_pLocalVariableManager = new DulVariableManager(g_pDataSourceManager);
  if (g_pGlobalVariableManager == nullptr) g_pGlobalVariableManager = new DulVariableManager(g_pDataSourceManager);
  if (g_pSqlParser == nullptr) g_pSqlParser = new DulSqlParser(kParserDialect);
  DulSqlObject::InitializeClassObjects(g_pSqlParser, g_pDataSourceManager, g_pGlobalVariableManager);
}

void DeleteTransferObjects() {
  // No SQL object made later reaches the parser that goes.
  DulSqlObject::InitializeClassObjects(nullptr, nullptr, nullptr);
  delete g_pDataSourceManager;
  // Clearing each pointer makes a second call harmless and lets CreateTransferObjects build the
  // objects anew.
  g_pDataSourceManager = nullptr;
  delete g_pLocalVariableManager;
  g_pLocalVariableManager = nullptr;
  delete g_pGlobalVariableManager;
  g_pGlobalVariableManager = nullptr;
  delete g_pSqlParser;
  g_pSqlParser = nullptr;
}
