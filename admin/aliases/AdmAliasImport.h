#pragma once
// The alias import without its pages: the file's lines become changes in up
// to three alias editors (libraries, tables, columns) of one data source,
// and the editors are saved together in one transaction.
#include "AdmAliasFile.h"

#include <mfc/afx.h>

#include <memory>
#include <vector>

class CAdmAliasFrame;
class KvlConnection;
class KvlListItem;
class PelMainFrame;

class AdmAliasImport {
public:
  AdmAliasImport(PelMainFrame* main, KvlConnection* connection);
  ~AdmAliasImport();

  // Reads the file's bytes into the editors; the problems of its lines go
  // to messages. FALSE when the user kept an overlapping editor, or
  // cancelled the save prompt of a reused one: nothing is then changed.
  BOOL Read(const std::string& data, bool skipFirst, bool showEditors, CStringArray& messages);
  // Saves every editor with changes in one transaction (none on the demo
  // source); the catalog is told after the commit. Messages collect the
  // editors' and the commit's messages.
  BOOL SaveAll(CStringArray& messages);
  BOOL IsModified() const;
  // Closes the editors, discarding their changes.
  void CloseEditors();
  void BringEditorsToTop();
  CAdmAliasFrame* Editor(AdmAliasKind kind) const { return m_editors[static_cast<int>(kind)]; }

private:
  // Opens (or reuses, after its save prompt) the editor of the kind's objects.
  BOOL OpenEditor(AdmAliasKind kind, bool show);
  KvlListItem* MakeObject(const AdmAliasChange& change);

  PelMainFrame* m_main;
  KvlConnection* m_connection;
  CAdmAliasFrame* m_editors[3] = {};
  // The objects of the file, per kind, until an editor takes them over.
  std::vector<std::unique_ptr<KvlListItem>> m_objects[3];
};
