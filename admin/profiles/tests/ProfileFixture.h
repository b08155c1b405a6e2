/*
 * Gives tests an AdmPrfProfile that was loaded without a host. Load sets the modes and special
 * values, wraps a map of columns in a FakeInfoRow and runs LoadRecord on it; the test then edits
 * the profile and builds its command. Items put into the supplemental lists belong to a Groups
 * object, which must live as long as the lists are used.
 */
#pragma once
// Profiles for the command and page tests: information rows as the host
// sends them, the special values of the name fields, and catalog items.
#include <AdmPrfRecord.h>
#include <KvlStringListItem.h>

#include <map>
#include <memory>
#include <vector>

// Only the flag for an existing profile is set; with all flags FALSE, as below, the profile is a
// new user.
inline const AdmPrfModes kChange = {TRUE, FALSE, FALSE, FALSE, FALSE};
inline const AdmPrfModes kCreateUser = {};

class FakeInfoRow : public AdmPrfInfoRow {
public:
  explicit FakeInfoRow(std::map<int, CString> columns) : m_columns(std::move(columns)) {}
  // A column missing from the map reads as empty text. The count test keeps the lookup from
  // inserting it.
  CString Get(int column) override { return m_columns.count(column) ? m_columns[column] : CString(); }
  // Changes stay in the map, so a test can see what LoadRecord wrote back.
  void Set(int column, const CString& text) override { m_columns[column] = text; }
  std::map<int, CString> m_columns;
};

// A user of group STAFF with one supplemental group, as the host lists it.
inline std::map<int, CString> AliceRow() {
  return {{0, "ALICE"},      {3, "*ENABLED"}, {6, "0"},         {9, "N"},          {10, "*USER"},
          {11, "YN"},        {12, "STAFF"},   {13, "*USRPRF"},  {14, "*NONE"},     {15, "*SYSVAL"},
          {16, "SALES"},     {17, "MAIN"},    {18, "*LIBL"},    {19, "*NONE"},     {21, "*NO"},
          {22, "Alice"},     {23, "*SYSVAL"}, {24, "*SYSVAL"},  {25, "*SYSVAL"},   {26, "-1"},
          {28, "3"},         {29, "QDFTJOBD"}, {30, "QGPL"},    {31, "ACC1"},      {32, "ALICE"},
          {33, "QUSRSYS"},   {34, "*NOTIFY"}, {35, "0"},        {36, "*WRKSTN"},   {38, "*WRKSTN"},
          {39, "*SYSVAL"},   {40, "*SYSVAL"}, {42, "ENU"},      {43, "US"},        {44, "-2"},
          {45, "NNNNNNN"},   {46, "*HEX"}};
}

// The host's defaults of a new profile.
inline std::map<int, CString> NewRow() {
  // Columns 6, 11, 22, 31, 33 and 45 of ALICE's row are absent here and so read as empty.
  return {{0, "*NEW"},       {3, "*ENABLED"}, {9, "N"},        {10, "*USER"},      {12, "*NONE"},
          {13, "*USRPRF"},   {14, "*NONE"},   {15, "*SYSVAL"}, {16, "*CRTDFT"},    {17, "MAIN"},
          {18, "*LIBL"},     {19, "*NONE"},   {21, "*NO"},     {23, "*SYSVAL"},    {24, "*SYSVAL"},
          {25, "*SYSVAL"},   {26, "-1"},      {28, "3"},       {29, "QDFTJOBD"},   {30, "QGPL"},
          {32, "*USRPRF"},   {34, "*NOTIFY"}, {35, "0"},       {36, "*WRKSTN"},    {38, "*WRKSTN"},
          {39, "*SYSVAL"},   {40, "*SYSVAL"}, {42, "*SYSVAL"}, {43, "*SYSVAL"},    {44, "-2"},
          {46, "*HEX"}};
}

inline void SetSpecials(AdmPrfProfile& profile) {
  // The outer index is the number of the name pair, so this list needs at least kPrfPairCount
  // entries. Values are appended, so a second call on the same profile would double them.
  const std::vector<std::vector<const char*>> specials = {
      {}, {"*USRPRF", "*WRKSTN"}, {"*WRKSTN", "*DEV"}, {"*HEX", "*LANGIDUNQ", "*LANGIDSHR", "*SYSVAL", "*USRPRF"},
      {"*NONE"}, {"*SIGNOFF"}, {"*SYSVAL", "*NONE", "*ASSIST"}};
  for (int pair = 0; pair < kPrfPairCount; ++pair)
    for (const char* value : specials[pair]) profile.specials[pair].Add(value);
}

// Catalog items of groups, kept for the test's length.
class Groups {
public:
  // Each call makes a new item, even for a name used before. Holding them by pointer keeps earlier
  // items in place when the vector grows.
  KvlListItem* Get(const char* name) {
    m_items.push_back(std::make_unique<KvlStringListItem>(name));
    return m_items.back().get();
  }

private:
  std::vector<std::unique_ptr<KvlStringListItem>> m_items;
};

inline void Load(AdmPrfProfile& profile, AdmPrfModes modes, std::map<int, CString> columns) {
  profile.modes = modes;
  SetSpecials(profile);
  // The row ends with this function. A test that wants to see the converted columns has to call
  // LoadRecord on a row of its own.
  FakeInfoRow row(std::move(columns));
  profile.name = row.Get(0);
  profile.LoadRecord(row);
}

inline CString Command(const AdmPrfProfile& profile) {
  CString command, refused;
  // The result is dropped, so a refused value looks the same as no change: both return empty text.
  profile.BuildCommand(command, refused);
  return command;
}
