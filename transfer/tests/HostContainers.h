#pragma once
// The sets' tests: a stand-in that knows the test refusals, with control
// tables holding sets Daily (12) and Weekly (disabled), definitions in two
// sets, one set and none, and build plans with and without a set.
#include "DefinitionContainers.h"
#include "HostCatalog.h"

class HostContainers : public HostCatalog {
protected:
  static void SetUpTestSuite() { StartStandIn({"--user", "PLAIN:SECRET2", "--for-tests"}); }
  void SetUp() override {
    HostCatalog::SetUp();
    if (IsSkipped()) return;
    // TYPE 2 rows are sets, 1 definitions and 6 build plans; 50 is of another type. Set 21 has
    // quotes in its name and a null ENABLED. Alpha is in sets 12 and 20. Gamma and Delta are both
    // in no set, but Gamma has an OBORG row with a null container and Delta has no row. In set 12
    // beta (0) comes before Alpha (1), against the order of ids and names.
    ASSERT_TRUE(RunAllOnHost({"DELETE FROM KESTROVA.OBINST",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (12, 2, 'Daily', 1)",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (20, 2, 'Weekly', 0)",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (21, 2, 'O''Brien''s', NULL)",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (30, 1, 'Alpha', 1)",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (31, 1, 'beta', 1)",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (32, 1, 'Gamma', 1)",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (33, 1, 'Delta', 1)",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (40, 6, 'Plan A', 1)",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (41, 6, 'Plan B', 1)",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (42, 6, 'Plan C', 1)",
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (50, 7, 'Other', 1)",
        "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (NULL, 12, NULL, 'Y')",
        "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (12, 30, 1, 'N')",
        "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (20, 30, 0, 'N')",
        "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (12, 31, 0, 'N')",
        "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (NULL, 32, NULL, 'Y')",
        "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (12, 40, -1, 'N')",
        "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (12, 41, -1, 'N')",
        "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (NULL, 42, NULL, 'Y')"}));
  }
  // Stops at the first statement that fails; the ones before it have already run.
  static bool RunAllOnHost(const std::vector<std::string>& statements) {
    for (const std::string& sql : statements)
      if (!RunOnHost(sql)) return false;
    return true;
  }
  // OBORG's rows of definitions, "container|object|sequence|serial" in order.
  static std::vector<std::string> Memberships() {
    // The range of ids leaves out the sets and the build plans. Sorting by object and then
    // container puts Alpha's row in set 12 before its row in set 20.
    return HostRows("SELECT CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL FROM KESTROVA.OBORG WHERE OBJECTID BETWEEN 30"
                    " AND 39 ORDER BY 2, 1");
  }
  // Writes each item as "id:container:sequence" with a blank after it, the last one included.
  // Alpha in Daily gives "30:12:1 ", and an empty list gives an empty text.
  static std::string Text(const DefinitionList& list) {
    std::string text;
    for (int i = 0; i < list.GetSize(); ++i)
      text += std::to_string(list[i]->m_nObjectId) + ":" + std::to_string(list[i]->m_nContainerId) + ":" +
              std::to_string(list[i]->m_nSequence) + " ";
    return text;
  }
  // Needs the container as well as the id, because a definition in two sets is listed once for
  // each. Returns the list's own pointer, not a copy, or null when no item has both.
  static DefinitionItem* Find(const DefinitionList& list, long id, long container) {
    for (int i = 0; i < list.GetSize(); ++i)
      if (list[i]->m_nObjectId == id && list[i]->m_nContainerId == container) return list[i];
    return nullptr;
  }
  // The control connection's access mode (0 read-write, 1 read-only).
  long AccessMode() {
    // 99 is neither of the two modes, so a call that sets nothing cannot pass for read-write.
    unsigned long mode = 99;
    m_connection->GetConnectionOption(101, &mode);
    return static_cast<long>(mode);
  }
};
