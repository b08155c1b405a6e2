/*
 * Name maps are turned into SQL conditions, cut into fragments so that no IN list or group of
 * lists exceeds kPelFilterNamesPerFragment names. One builder writes a plain IN list; the other
 * two split slash-separated keys, collect names under a common head and let WriteGroups join the
 * groups with OR. Each fragment begins with the caller's prefix and is complete in itself, and
 * fragments are appended to out without clearing it.
 */
#include "PelFilters.h"

#include <KvlStringFunctions.h>

#include <utility>
#include <vector>

namespace {

struct Group {
  CString head;  // the group's head up to " IN ("
  std::vector<CString> names;
};

// Groups by head, in the order the map hands out their first key.
void AddToGroup(std::vector<Group>& groups, const CString& head, const CString& name) {
  // The full head text is the key, so names with the same qualifiers share one IN list. The search
  // is linear in the number of groups.
  for (Group& group : groups)
    if (group.head == head) {
      group.names.push_back(name);
      return;
    }
  groups.push_back({head, {name}});
}

// Writes the groups into fragments of at most 901 names, splitting a group
// where a fragment fills and reopening it in the next.
void WriteGroups(const std::vector<Group>& groups, const char* prefix, CStringArray& out) {
  const CString start = prefix;
  CString fragment = start;
  int count = 0;
  for (const Group& group : groups) {
    fragment += (fragment.GetLength() == start.GetLength() ? "(" : " OR (") + group.head;
    bool first = true;
    for (size_t i = 0; i < group.names.size(); ++i) {
      fragment += (first ? "" : ", ") + PelQuoteName(group.names[i]);
      first = false;
      // The count runs across groups. With a limit of 3 and groups A (a1, a2) and B (b1, b2), the
      // first fragment holds A with a1, a2 and B with b1; the second reopens B for b2.
      if (++count < kPelFilterNamesPerFragment) continue;
      out.Add(fragment + "))");
      fragment = start;
      count = 0;
      first = true;
      // Reopened only when names remain. Otherwise the fragment is the bare prefix, so the length
      // tests below add neither brackets nor an empty fragment, and the next group starts without
      // " OR ".
      if (i + 1 < group.names.size()) fragment += "(" + group.head;
    }
    if (fragment.GetLength() > start.GetLength()) fragment += "))";
  }
  if (fragment.GetLength() > start.GetLength()) out.Add(fragment);
}

}  // namespace

// An embedded quote is doubled so that it does not end the literal: O'NEIL becomes 'O''NEIL'. The
// name must not be null.
CString PelQuoteName(const char* name) {
  CString quoted = "'";
  for (const char* c = name; *c != '\0'; ++c) quoted += *c == '\'' ? CString("''") : CString(*c);
  return quoted + "'";
}

// The IN list is left open; whoever appends the names must close it, as WriteGroups does with
// "))".
void PelAppendGroupHead(CString& text, const char* groupColumn, const char* group, const char* nameColumn) {
  text += CString(groupColumn) + "=" + PelQuoteName(group) + " AND " + nameColumn + " IN (";
}

void PelAppendGroupHead3(CString& text, const char* firstColumn, const char* first, const char* secondColumn,
                         const char* second, const char* nameColumn) {
  text += CString(firstColumn) + "=" + PelQuoteName(first) + " AND " + secondColumn + "=" + PelQuoteName(second) +
          " AND " + nameColumn + " IN (";
}

void PelBuildInFilter(const CMapStringToPtr& names, const char* prefix, const char* column, CStringArray& out) {
  const CString start = prefix;
  CString fragment = start;
  int count = 0;
  POSITION position = names.GetStartPosition();
  while (position != nullptr) {
    CString name;
    void* value = nullptr;
    names.GetNextAssoc(position, name, value);
    fragment += (count == 0 ? CString(" ") + column + " IN (" : CString(", ")) + PelQuoteName(name);
    if (++count < kPelFilterNamesPerFragment) continue;
    out.Add(fragment + ")");
    // Back to the bare prefix with a count of 0, so the next name opens a new list. If the names
    // end exactly here, the length test after the loop adds nothing; an empty map gives no
    // fragment either.
    fragment = start;
    count = 0;
  }
  if (fragment.GetLength() > start.GetLength()) out.Add(fragment + ")");
}

void PelBuildOrFilter(const CMapStringToPtr& paths, const char* prefix, const char* groupColumn,
                      const char* nameColumn, CStringArray& out) {
  std::vector<Group> groups;
  POSITION position = paths.GetStartPosition();
  while (position != nullptr) {
    CString key;
    void* value = nullptr;
    paths.GetNextAssoc(position, key, value);
    CString head;
    // For the key "ORDERS/SALES" field 1, SALES, goes into the head and field 0, ORDERS, into the
    // list.
    PelAppendGroupHead(head, groupColumn, KvlStringGetColumn(key, 1, '/'), nameColumn);
    AddToGroup(groups, head, KvlStringGetColumn(key, 0, '/'));
  }
  WriteGroups(groups, prefix, out);
}

void PelBuildOrFilter3(const CMapStringToPtr& paths, const char* prefix, const char* firstColumn,
                       const char* secondColumn, const char* nameColumn, CStringArray& out) {
  std::vector<Group> groups;
  POSITION position = paths.GetStartPosition();
  while (position != nullptr) {
    CString key;
    void* value = nullptr;
    paths.GetNextAssoc(position, key, value);
    CString head;
    // Keys run from the name outwards: in "COLUMN/TABLE/LIB" field 2 is compared with firstColumn
    // and field 1 with secondColumn.
    PelAppendGroupHead3(head, firstColumn, KvlStringGetColumn(key, 2, '/'), secondColumn,
                        KvlStringGetColumn(key, 1, '/'), nameColumn);
    AddToGroup(groups, head, KvlStringGetColumn(key, 0, '/'));
  }
  WriteGroups(groups, prefix, out);
}

// "COLUMN/TABLE/LIB" becomes "LIB/TABLE/COLUMN". Empty outer fields are skipped, so "TABLE/LIB"
// gives "LIB/TABLE" without a leading slash.
CString PelReverseObjectPath(const char* path) {
  CString reversed;
  for (int field = 2; field >= 1; --field) {
    const CString part = KvlStringGetColumn(path, field, '/');
    if (!part.IsEmpty()) reversed += part + "/";
  }
  return reversed + KvlStringGetColumn(path, 0, '/');
}
