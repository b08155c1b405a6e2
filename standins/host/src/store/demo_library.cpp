/*
 * Fills a new library with three small related tables for a first connection to query. The store
 * makes the database file first, then one script adds the tables and rows.
 */
#include "demo_library.h"

#include "library_store.h"
#include "sqlite_handles.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

// ORDERS refers to the other tables by number without foreign keys, so changed keys must be
// matched by hand. CITY and ORDERDATE each hold one null among the rows.
constexpr char kDemoTables[] = R"(
BEGIN;
CREATE TABLE CUSTOMERS (CUSTNO INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30) NOT NULL, CITY VARCHAR(20));
INSERT INTO CUSTOMERS VALUES (1001, 'Harbour Supplies', 'Kestrel Bay'), (1002, 'North Mill Traders', 'Oakfield'),
  (1003, 'Lindqvist & Sons', NULL);
CREATE TABLE ITEMS (ITEMNO INTEGER NOT NULL PRIMARY KEY, DESCRIPTION VARCHAR(40) NOT NULL, PRICE DECIMAL(9,2));
INSERT INTO ITEMS VALUES (10, 'Pallet jack', 389.50), (20, 'Shelf unit', 74.95), (30, 'Label printer', 129.00);
CREATE TABLE ORDERS (ORDERNO INTEGER NOT NULL PRIMARY KEY, CUSTNO INTEGER NOT NULL, ITEMNO INTEGER NOT NULL,
  QUANTITY INTEGER NOT NULL, ORDERDATE DATE);
INSERT INTO ORDERS VALUES (5001, 1001, 10, 2, '2024-03-04'), (5002, 1002, 20, 12, '2024-03-05'),
  (5003, 1001, 30, 1, '2024-04-11'), (5004, 1003, 20, 4, NULL);
COMMIT;
)";

} // namespace

bool createDemoLibrary(LibraryStore& store, std::string& why)
{
    // A folder that already has a library of that name keeps it as it is.
    if (store.exists(kDemoLibrary))
        return true;
    if (!store.create(kDemoLibrary, why))
        return false;
    SqliteDatabase db;
    // Opened without the create flag, so this works only on the file the store has just made.
    int rc = sqlite3_open_v2(store.pathOf(kDemoLibrary).c_str(), db.out(), SQLITE_OPEN_READWRITE, nullptr);
    char* error = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, kDemoTables, nullptr, nullptr, &error);
    // The script's message is preferred; when the open failed there is none and the connection's
    // own message serves.
    if (rc != SQLITE_OK)
        why = std::string("the demo tables cannot be made: ") + (error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

} // namespace kvhost
