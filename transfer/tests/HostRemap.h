#pragma once
// The remapping tests' control tables: definitions whose statements name
// KVDEMO tables in joins, sub-selects and quoted names (two definitions
// sharing a library), one reaching the SQLite source through a mapping,
// one that does not parse, with DB2 servers and enciphered passwords.
#include "HostCatalog.h"
#include "SqliteSource.h"

class HostRemap : public HostCatalog {
protected:
  // PLAIN is an extra user for the test of someone who may not change the control tables.
  static void SetUpTestSuite() { StartStandIn({"--user", "PLAIN:SECRET2", "--for-tests"}); }
  void SetUp() override {
    HostCatalog::SetUp();
    if (IsSkipped()) return;
    // SQLITESRV is also the server name in mapping row M1 below; this pairing leads definition 62
    // to the Transfer Sqlite data source.
    WriteDataSourceSetting("Transfer Sqlite", "RemoteDatabaseName", "SQLITESRV");
    for (const std::string& sql : Fixture()) ASSERT_TRUE(RunOnHost(sql)) << sql;
  }
  // The deletes stand first because the same ids are inserted again each time. The target owner of
  // 61 is kvdemo in lower case, to differ from the KVDEMO of 60.
  static std::vector<std::string> Fixture() {
    return {
        "DELETE FROM KESTROVA.OBINST",
        "DELETE FROM KESTROVA.JDBCODBC",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME) VALUES (60, 1, 'Sales copy')",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME) VALUES (61, 1, 'Orders copy')",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME) VALUES (62, 1, 'Items')",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME) VALUES (63, 1, 'Broken')",
        "INSERT INTO KESTROVA.DEFCTRL (OBJECTID, SRC_SERVER, SRC_UID, SRC_PWD, SRC_KV_SERVER, TGT_SERVER, TGT_UID,"
        " TGT_PWD, TGT_KV_SERVER, TGT_OWNER, TGT_TABLE) VALUES (60, 'KVHOST', 'ADMIN', 'AAAA', 'KVLIB', 'KVHOST',"
        " 'ADMIN', 'AAAA', 'KVLIB', 'KVDEMO', 'SALESCOPY')",
        "INSERT INTO KESTROVA.DEFCTRL (OBJECTID, SRC_SERVER, SRC_UID, SRC_PWD, SRC_KV_SERVER, TGT_SERVER, TGT_UID,"
        " TGT_PWD, TGT_KV_SERVER, TGT_OWNER, TGT_TABLE) VALUES (61, 'KVHOST', 'ADMIN', 'BBBB', 'KVLIB', 'KVHOST',"
        " 'PLAIN', 'BBBB', 'KVLIB', 'kvdemo', 'ORDERCOPY')",
        "INSERT INTO KESTROVA.DEFCTRL (OBJECTID, SRC_SERVER, SRC_UID, TGT_SERVER, TGT_UID, TGT_OWNER, TGT_TABLE)"
        " VALUES (62, NULL, 'LITE', 'KVHOST', 'ADMIN', 'KVDEMO', 'ITEMCOPY')",
        "INSERT INTO KESTROVA.DEFCTRL (OBJECTID, SRC_SERVER, SRC_UID, TGT_SERVER, TGT_UID, TGT_OWNER, TGT_TABLE)"
        " VALUES (63, 'KVHOST', 'ADMIN', 'KVHOST', 'ADMIN', 'KVDEMO', 'BROKEN')",
        "INSERT INTO KESTROVA.OBATR (OBJECTID, KEYWORD, \"VALUE\") VALUES (62, 'JDBC_DATASOURCE', 'M1')",
        "INSERT INTO KESTROVA.JDBCODBC (MAPID, ODBCSRVR, ODBCDBN) VALUES ('M1', 'SQLITESRV', '')",
        Statement(60, 1, 1, "SELECT C.NAME, O.QTY FROM KVDEMO.CUSTOMERS C JOIN KVDEMO.ORDERS O ON C.CUSTNO = O.CUSTNO"),
        Statement(60, 2, 1, "SELECT NAME FROM KVDEMO.CUSTOMERS WHERE CUSTNO IN (SELECT CUSTNO FROM KVDEMO.ORDERS)"),
        Statement(61, 1, 1, "SELECT * FROM \"KVDEMO\".\"ORDERS\" WHERE QTY > 1"),
        Statement(61, 2, 3, "DELETE FROM KVDEMO.ORDERS"),
        Statement(62, 1, 1, "SELECT id FROM items"),
        Statement(63, 1, 1, "SELEC garbage FROM"),
    };
  }
  // Literal supplies the quotes round the SQL text, which is why none are written here.
  static std::string Statement(int id, int number, int runMode, const std::string& sql) {
    return "INSERT INTO KESTROVA.STMTDEF (OBJECTID, STMT_NUMBER, RUNMODE, SQL_STMT) VALUES (" + std::to_string(id) +
           ", " + std::to_string(number) + ", " + std::to_string(runMode) + ", " + Literal(sql) + ")";
  }
  // A row is its columns joined by bars, such as 62|1|SELECT id FROM items. Ordering by id and
  // number fixes the positions: that row is at index 4.
  static std::vector<std::string> Statements() {
    return HostRows("SELECT OBJECTID, STMT_NUMBER, SQL_STMT FROM KESTROVA.STMTDEF ORDER BY 1, 2");
  }
};
