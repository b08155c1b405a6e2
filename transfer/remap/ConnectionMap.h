#pragma once
// The stored source or target connections of chosen definitions (DEFCTRL's
// server, user, enciphered password and host library, and the mapping
// attribute in OBATR): listed once per server and user, given new values,
// and written definition by definition, each in one transaction.
#include <mfc/CString.h>

#include <functional>
#include <vector>

class DulConnection;

class ConnectionMap {
public:
  struct Row {
    long id = 0;
    CString server, userId;
  };
  // One list row: the current connection and the new one (an empty new
  // server: unchanged). Passwords are held in clear.
  struct Connection {
    CString server, userId, password, hostLibrary;
    CString newServer, newUserId, newPassword, newHostLibrary;
  };
  struct DirectoryEntry {
    CString name, mappingId;
  };

  explicit ConnectionMap(bool isSource) : m_bIsSource(isSource) {}

  // Reads the servers that can be chosen and the definitions' connections;
  // ids becomes the id of every row read. FALSE, the error shown, when a
  // query fails.
  BOOL Load(DulConnection* connection, std::vector<long>& ids, const std::function<void(UINT)>& step = {});
  // The directory's names offered: every one for sources, those without a
  // mapping for targets.
  std::vector<CString> OfferedServers() const;
  // " server (user)": the list's text of a connection.
  static CString Text(const CString& server, const CString& userId);
  // Whether the password (upper-cased) can be enciphered for storing.
  static bool PasswordStorable(const CString& password);
  // The rows take the new values, server, user and password upper-cased.
  void Change(const std::vector<int>& rows, const CString& server, const CString& userId, const CString& password,
              const CString& hostLibrary);
  void Reset(const std::vector<int>& rows);
  // Writes every changed connection into each definition that used it;
  // gives the definitions written. A refused definition is rolled back
  // whole with the host's message shown, and the next follows.
  std::vector<long> Apply(DulConnection* connection);

  const std::vector<Row>& Rows() const { return m_rows; }
  const std::vector<Connection>& Connections() const { return m_connections; }
  const std::vector<DirectoryEntry>& Directory() const { return m_directory; }
  bool IsSource() const { return m_bIsSource; }

private:
  BOOL LoadDirectory(class DulStatement* statement);
  void LoadMappings(class DulStatement* statement);
  BOOL LoadConnections(class DulStatement* statement, DulConnection* connection, const CString& ids);
  BOOL ReadConnectionRow(class DulStatement* statement, DulConnection* connection);
  CString MappingId(const CString& server) const;
  BOOL WriteDefinition(DulConnection* connection, long id, const Connection& entry, const CString& enciphered);

  bool m_bIsSource;
  std::vector<Row> m_rows;
  std::vector<Connection> m_connections;
  std::vector<DirectoryEntry> m_directory;
};
