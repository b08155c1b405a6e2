#pragma once
// The console's whole access to OLAP servers: binds the client library by
// name, initialises it once, and keeps one logged-in connection per server.
#include <KvlInfoManager.h>

#include "KvlEssApi.h"

class KvlEssConnection;

class KvlEssDatasourceManager : public KvlInfoManager {
  DECLARE_DYNAMIC(KvlEssDatasourceManager)

public:
  // The variable naming the client's folder, and the file under it.
  static constexpr char kPathVariable[] = "ARBORPATH";
  static constexpr char kLibraryName[] = "essapin.so";

  // The manager, made and initialised on the first call; null while the
  // library cannot be bound or initialised (a later call tries again).
  static KvlEssDatasourceManager* GetObject();
  ~KvlEssDatasourceManager() override;

  int GetColumnHeadings(KvlDisplayColumnArray&) const override { return 0; }

  KvlEssConnection* OpenDefaultConnection();
  KvlEssConnection* GetConnection(const char* connectText);
  int AddConnection(KvlEssConnection* connection, bool replace);
  int FindConnection(const char* server, KvlEssConnection*& connection) const;

  // Server, application and database of a connect text: split at the first
  // and the last colon.
  static void SplitConnectText(const CString& text, CString& server, CString& application, CString& database);
  // Where the library is looked for.
  static CString LibraryPath();

  static bool InitEssbase();
  static bool TermEssbase();
  static bool LoadEssbaseLibrary();
  static bool FreeEssbaseLibrary();

  static const KvlEssEntries& Entries() { return m_Entries; }
  static EssHandle InstanceHandle() { return m_hInstance; }
  static bool IsLoaded() { return m_hModule != nullptr; }
  // The message function handed to the library.
  static std::int32_t OnMessage(void* userContext, std::int32_t number, std::uint16_t level, const char* logText,
                                const char* messageText);

  static KvlEssDatasourceManager* m_Self;

private:
  KvlEssDatasourceManager() = default;

  CPtrArray m_connections;

  static CString m_strLibraryPath;
  static void* m_hModule;
  static KvlEssEntries m_Entries;
  static EssHandle m_hInstance;
};
