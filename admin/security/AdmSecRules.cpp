/*
 * Turns edited privilege rows into the calls and commands a save sends, with no access to a data
 * source. An authority is a string of Y and N flags read by position: the level functions write
 * it, and the shows and level checks read it back. Object rows go through AdmSecChangeLine,
 * AdmSecMergeChangeLines and AdmSecPrivilegeCall in that order, and all three rely on the same
 * "objects (words),profiles" layout. The name checks at the end refuse the characters which that
 * layout and the quoted calls use as separators.
 */
#include "AdmSecRules.h"

#include <KvlAuthority.h>
#include <KvlProfileList.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

// Serves both as the start of a new row's authority and as the whole authority of an excluded row.
constexpr char kNoAuthority[] = "NNNNNNNNNNNNNNNNNNNN";
// Compared before a list grows, so a list of 7990 characters still takes one more line and may end
// longer than this.
constexpr size_t kListLimit = 8000;

// Positions count from 1. A null or too short authority gives '\0', which is neither Y nor N, so
// tests for either value fail.
char Flag(const char* authority, int position) {
  return authority != nullptr && std::strlen(authority) >= static_cast<size_t>(position) ? authority[position - 1]
                                                                                           : '\0';
}

// Pads with N up to the position: an empty string with flag 4 set to Y becomes "NNNY".
void SetFlag(CString& authority, int position, char value) {
  while (authority.GetLength() < position) authority += 'N';
  authority.SetAt(position - 1, value);
}

// The parts of a change line "objects (words),profiles".
struct LineParts {
  // For "LIB1 (SELECT ),USER1" these are "LIB1 (SELECT )", "USER1", "LIB1 " and "SELECT )". The
  // objects keep their trailing blank and the words their closing parenthesis; the merge and the
  // calls depend on both.
  std::string head, profiles, objects, words;
};

LineParts Split(const std::string& line) {
  LineParts parts;
  const size_t comma = line.find(',');
  parts.head = line.substr(0, comma);
  parts.profiles = comma == std::string::npos ? std::string() : line.substr(comma + 1);
  const size_t paren = parts.head.find('(');
  // npos is the largest value, so without a parenthesis the objects end at the comma, and with
  // neither they are the whole line.
  parts.objects = line.substr(0, std::min(paren, comma));
  parts.words = paren == std::string::npos ? std::string() : parts.head.substr(paren + 1);
  return parts;
}

// Gives at least one part, even for an empty text, so element 0 exists. Neighbouring separators
// give empty parts.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::string FirstObject(const std::string& objects) { return objects.substr(0, objects.find(' ')); }

// The objects a line's objects merge with: libraries all, tables of one
// library, columns of one table (the parts after the first "/").
std::string MergeGroup(const std::string& objects) {
  // The first object stands for the whole line: "A/B " gives "B", "A/B/C " gives "B/C", and a key
  // without a slash gives the empty group.
  const std::string first = FirstObject(objects);
  const size_t slash = first.find('/');
  return slash == std::string::npos ? std::string() : first.substr(slash + 1);
}

// One pass over the lines: each line in turn takes every later line with
// its head (more profiles) or, failing that, every later line of its group
// with its words and profiles (more objects), in list order, while its
// lists are shorter than 8000 characters. The later lines are looked up by
// those keys instead of compared one by one.
void MergePass(std::vector<std::string>& lines) {
  struct Line {
    LineParts parts;
    std::string group;
    bool taken = false;
  };
  using Index = std::unordered_map<std::string, std::vector<size_t>>;
  // The control character between the fields keeps different fields from running together into the
  // same key.
  const auto grantKey = [](const std::string& group, const LineParts& parts) {
    return group + '\x1f' + parts.words + '\x1f' + parts.profiles;
  };
  std::vector<Line> all;
  all.reserve(lines.size());
  Index byHead, byGrant;
  for (size_t i = 0; i < lines.size(); ++i) {
    Line line{Split(lines[i]), std::string()};
    line.group = MergeGroup(line.parts.objects);
    // Keys come from the lines as they arrive. Only the line being worked on changes, and it looks
    // only at later ones, so these entries stay right for the whole pass.
    byHead[line.parts.head].push_back(i);
    byGrant[grantKey(line.group, line.parts)].push_back(i);
    all.push_back(std::move(line));
  }
  // The first line of the key after position not taken yet; the lists are in list order.
  const auto nextAfter = [&all](Index& index, const std::string& key, size_t position) {
    const auto found = index.find(key);
    if (found == index.end()) return SIZE_MAX;
    std::vector<size_t>& list = found->second;
    // upper_bound starts strictly after position, so a line never finds itself.
    for (auto at = std::upper_bound(list.begin(), list.end(), position); at != list.end(); ++at)
      if (!all[*at].taken) return *at;
    return SIZE_MAX;
  };
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].taken) continue;
    LineParts& a = all[i].parts;
    std::string grant = grantKey(all[i].group, a);
    for (size_t position = i;;) {
      // Each list has its own limit: a line with a full profile list can still take objects, and
      // the other way round.
      const size_t sameHead = a.profiles.size() < kListLimit ? nextAfter(byHead, a.head, position) : SIZE_MAX;
      const size_t sameGrant = a.objects.size() < kListLimit ? nextAfter(byGrant, grant, position) : SIZE_MAX;
      // The nearer match goes first. When both lookups find the same line, it joins as more
      // profiles.
      const size_t j = std::min(sameHead, sameGrant);
      if (j == SIZE_MAX) break;
      const LineParts& b = all[j].parts;
      if (j == sameHead) {
        a.profiles += " " + b.profiles;
        // The profiles are part of the grant key, so the old key would match lines with the wrong
        // profiles.
        grant = grantKey(all[i].group, a);
      } else {
        // The kept trailing blank separates the names: "T1/LIB1 " and "T2/LIB1 " become "T1/LIB1
        // T2/LIB1 ". The grant key stays, since group, words and profiles are unchanged.
        a.objects += b.objects;
        a.head = a.objects + "(" + a.words;
      }
      all[j].taken = true;
      position = j;
    }
  }
  std::vector<std::string> merged;
  for (const Line& line : all)
    if (!line.taken) merged.push_back(line.parts.head + "," + line.parts.profiles);
  lines = std::move(merged);
}

}  // namespace

CString AdmSecTrimmed(const char* text) {
  CString value(text);
  value.TrimRight();
  return value;
}

// Read sets flags 1 and 4, Manage also flag 2; any other level leaves all flags N.
CString AdmSecNewAuthority(int level) {
  CString authority(kNoAuthority);
  if (level == kAdmSecRead || level == kAdmSecManage) {
    SetFlag(authority, 1, 'Y');
    SetFlag(authority, 4, 'Y');
  }
  if (level == kAdmSecManage) SetFlag(authority, 2, 'Y');
  return authority;
}

CString AdmSecChangedAuthority(const char* authority, int level) {
  CString changed(authority);
  switch (level) {
    case kAdmSecRead:
      SetFlag(changed, 1, 'Y');
      SetFlag(changed, 4, 'Y');
      // Going down from Manage has to take flag 2 away; the flags not named here keep their
      // values.
      if (Flag(authority, 2) == 'Y') SetFlag(changed, 2, 'N');
      break;
    case kAdmSecManage:
      SetFlag(changed, 1, 'Y');
      SetFlag(changed, 2, 'Y');
      SetFlag(changed, 4, 'Y');
      break;
    case kAdmSecExclude:
      changed = kNoAuthority;
      break;
    // None and no choice leave the authority alone; a removal is carried by the row's separate
    // deleted mark.
    default:
      break;
  }
  return changed;
}

// The order decides: deleted outranks excluded, excluded outranks manage, and whatever is left
// counts as Read.
int AdmSecLevelOf(const char* authority, bool deleted) {
  if (deleted) return kAdmSecNone;
  if (KvlIsExcluded(authority)) return kAdmSecExclude;
  return KvlIsManageAllowed(authority) ? kAdmSecManage : kAdmSecRead;
}

// At most one of the three summaries holds, and possibly none: "YNNN" lacks flag 4 for Read, flag
// 2 for Manage and the N in flag 1 for Exclude.
bool AdmSecShowsRead(const char* authority) {
  return Flag(authority, 1) == 'Y' && Flag(authority, 4) == 'Y' && Flag(authority, 2) != 'Y';
}
bool AdmSecShowsManage(const char* authority) { return Flag(authority, 1) == 'Y' && Flag(authority, 2) == 'Y'; }
bool AdmSecShowsExclude(const char* authority) { return Flag(authority, 1) == 'N' && Flag(authority, 2) == 'N'; }

CString AdmSecChangeLine(const char* objectKey, const char* authority, bool deleted, const char* profile) {
  CString words;
  if (!deleted) {
    if (KvlIsReadAllowed(authority)) words += "SELECT ";
    if (KvlIsManageAllowed(authority)) words += "GRANT ";
    if (KvlIsExcluded(authority)) words += "EXCLUDE";
  }
  // The blank before the parenthesis later separates merged objects. A deleted row gives "LIB1
  // (),USER1".
  return CString(objectKey) + " (" + words + ")," + profile;
}

// The second pass joins lines that became alike in the first. With equal words, T1 and T2 of one
// library for U1, then both for U2, become one line per profile, then a single line for "U1 U2".
void AdmSecMergeChangeLines(std::vector<std::string>& lines) {
  MergePass(lines);
  MergePass(lines);
}

CString AdmSecPrivilegeCall(AdmSecKind kind, const std::string& line) {
  const LineParts parts = Split(line);
  // The leading quote closes the literal that holds the objects and words.
  const std::string profiles = "', '" + parts.profiles + "'";
  if (kind == AdmSecKind::kLibrary)
    return CString("{CALL SP_UPDATE_OWNERPRIV (NULL,NULL,NULL,'") + parts.head.c_str() + profiles.c_str() + ") }";
  std::string names;
  for (const std::string& object : SplitAt(parts.objects, ' '))
    if (!object.empty()) names += SplitAt(object, '/')[0] + " ";
  // Merged lines share everything after the first slash, so the first object speaks for all. Table
  // and column keys need at least two parts here.
  const auto shared = SplitAt(FirstObject(parts.objects), '/');
  const std::string list = " '" + names + "(" + parts.words;
  if (kind == AdmSecKind::kTable)
    return CString("{CALL SP_UPDATE_TABPRIV (NULL,NULL,'") + shared[1].c_str() + "',NULL," + list.c_str() +
           profiles.c_str() + ") }";
  return CString("{CALL SP_UPDATE_COLPRIV (NULL,NULL,'") + shared[1].c_str() + "','" +
         (shared.size() > 2 ? shared[2] : std::string()).c_str() + "',NULL," + list.c_str() + profiles.c_str() +
         ") }";
}

CString AdmSecApplicationCommand(const AdmSecApplicationChange& change, const char* hostLibrary) {
  bool grant = true;
  const char* rights = "*EXCLUDE ";
  if (change.deleted) {
    grant = false;
    rights = "*ALL ";
  } else if (KvlIsManageAllowed(change.authority)) {
    rights = "*ALL ";
  } else if (KvlIsReadAllowed(change.authority)) {
    // A grant adds rights without taking any away, so a row going from Manage to Read revokes
    // *OBJMGT instead of granting *USE. An added row had no rights before, so its original
    // authority is not asked.
    const bool hadManage = !change.added && KvlIsManageAllowed(change.originalAuthority);
    grant = !hadManage;
    rights = hadManage ? "*OBJMGT " : "*USE ";
  }
  const CString object = CString("OBJTYPE(*USRSPC) OBJ(") + AdmSecTrimmed(hostLibrary) + "/" +
                         AdmSecTrimmed(change.object.Left(10)) + ") USER(" + AdmSecTrimmed(change.profile) + ") ";
  return CString("{CALL SP_EXECUTE_COMMAND('") +
         (grant ? "GRTOBJAUT AUTL() REFOBJ() REFOBJTYPE() " : "RVKOBJAUT AUTL() ") + object + "AUT(" + rights +
         ")')}";
}

bool AdmSecIsSystemName(const char* name) {
  const size_t length = name == nullptr ? 0 : std::strlen(name);
  if (length == 0 || length > 10) return false;
  for (size_t i = 0; i < length; ++i) {
    // Unsigned, so that bytes above 0x7f are not negative and taken for control characters.
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7f || std::strchr(" '\",()/;", c) != nullptr) return false;
  }
  return true;
}

bool AdmSecIsProfileName(const char* name) {
  return name != nullptr && (std::strcmp(name, "*PUBLIC") == 0 || KvlProfileList::IsProfileName(name));
}

bool AdmSecIsObjectKey(const char* key, AdmSecKind kind) {
  // A null key becomes an empty text, whose single empty part fails the count or the name check.
  // "T1/LIB1" passes as a table but not as a column.
  const auto parts = SplitAt(key == nullptr ? std::string() : std::string(key), '/');
  const size_t expected = kind == AdmSecKind::kTable ? 2 : kind == AdmSecKind::kColumn ? 3 : 1;
  if (parts.size() != expected) return false;
  for (const std::string& part : parts)
    if (!AdmSecIsSystemName(part.c_str())) return false;
  return true;
}
