#pragma once
// The names of a definition's source columns, derived one result column
// after the other from the select items of the source statement (or the
// driver's names when the statement is not valid): names within 30 bytes and
// system names within 10 made unique by a number, quoted names kept quoted.
#include <mfc/CString.h>

#include <vector>

// What one select item of the first member tells about its column.
struct SelectItemNames {
  bool simple = false;  // one column reference
  int references = 0;   // column references in the item
  CString name;         // the referenced column's name
  CString systemName;
  CString text;
  CString heading1;
  CString heading2;
  CString expression;  // the item's text with system names
};

struct SourceColumnNames {
  CString name;
  CString systemName;
  CString description;
  CString heading1;
  CString heading2;
  CString expression;
};

class SourceColumnNamer {
public:
  enum : int { kNameLimit = 30, kSystemNameLimit = 10 };

  // The select items of the first member when the statement is valid.
  SourceColumnNamer(std::vector<SelectItemNames> items, bool valid);
  // The names of result column `position` (from 0, in order), named
  // `odbcName` by the driver.
  SourceColumnNames Next(int position, const CString& odbcName);

  // The name cut to `limit` bytes with the number `position` (or a greater
  // one) as its suffix, so that it differs from itself and from every name
  // taken; a name in double quotes is cut inside them.
  static CString Unique(const CString& name, int position, int limit, const std::vector<CString>& taken);
  // One name in double quotes, inner quotes doubled.
  static bool IsQuotedName(const CString& name);

private:
  SourceColumnNames FromItem(int position, const CString& odbcName) const;
  bool SharedBySimpleItem(int position, const CString& name) const;

  std::vector<SelectItemNames> m_items;
  bool m_valid;
  std::vector<CString> m_names;
  std::vector<CString> m_systemNames;
};
