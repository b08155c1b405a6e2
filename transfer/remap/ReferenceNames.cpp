/*
 * Checks typed names and brings them into stored form. IsOneName picks the ordinary or the
 * delimited check by the first character, and AsStored uses that same character to decide whether
 * to upper-case.
 */
#include "ReferenceNames.h"

#include "StoredValues.h"

#include <QString>

namespace ReferenceNames {

namespace {

bool NameStart(QChar c) { return c.isLetter() || c == '$' || c == '#' || c == '@'; }

// Needs a non-empty name because it reads name[0]; IsOneName accepts the empty text before coming
// here.
bool OrdinaryName(const QString& name) {
  if (!NameStart(name[0])) return false;
  for (QChar c : name)
    if (!NameStart(c) && !c.isDigit() && c != '_') return false;
  return true;
}

// Quotes at both ends, at least one character between, inner quotes doubled.
bool DelimitedName(const QString& name) {
  if (name.size() < 3 || !name.startsWith('"') || !name.endsWith('"')) return false;
  const QString inner = name.mid(1, name.size() - 2);
  for (int i = 0; i < inner.size(); ++i) {
    if (inner[i] != '"') continue;
    // A quote must be followed by its twin, and both are skipped together: "a""b" passes, "a"b"
    // does not.
    if (i + 1 >= inner.size() || inner[i + 1] != '"') return false;
    ++i;
  }
  return true;
}

}  // namespace

bool IsOneName(const CString& name) {
  if (name.IsEmpty()) return true;
  if (CharacterCount(name) > kMaxName) return false;
  const QString text = QString::fromUtf8(static_cast<LPCTSTR>(name), name.GetLength());
  return text.startsWith('"') ? DelimitedName(text) : OrdinaryName(text);
}

CString AsStored(const CString& name) {
  if (name.IsEmpty() || name[0] == '"') return name;
  // Going through QString upper-cases letters beyond ASCII too, which a bytewise conversion of
  // UTF-8 would miss.
  const QByteArray upper = QString::fromUtf8(static_cast<LPCTSTR>(name), name.GetLength()).toUpper().toUtf8();
  return CString(upper.constData(), static_cast<int>(upper.size()));
}

CString Text(const CString& database, const CString& library, const CString& table) {
  CString text;
  text.Format("%s %s %s", (LPCTSTR)database, (LPCTSTR)library, (LPCTSTR)table);
  return text;
}

}  // namespace ReferenceNames
