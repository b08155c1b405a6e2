#pragma once
// The per-user registry and the program's profile, kept as QSettings in INI
// format in the user's configuration folder (Kestrova/Registry.ini) under
// the original key paths: Software/Kestrova/Global, and one group per
// program profile (Software/<registry key>/<profile name>/<section>).
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace KvRegistry {
QString FilePath();
std::unique_ptr<QSettings> Open();
// Values of one key path ("Software/Kestrova/Global").
QString GetString(const QString& key, const QString& value, bool* found = nullptr);
bool SetString(const QString& key, const QString& value, const QString& data);
bool GetNumber(const QString& key, const QString& value, unsigned& number);
bool SetNumber(const QString& key, const QString& value, unsigned number);
// The names of a key's subkeys, in the file's order; none for a missing key.
QStringList SubKeys(const QString& key);
// Removes a key with its values and subkeys; false when it cannot be written.
bool RemoveKey(const QString& key);
}  // namespace KvRegistry

class KvProfile {
public:
  static void SetRegistryKey(const QString& key);
  static const QString& RegistryKey();
  static void SetProfileName(const QString& name);
  static const QString& ProfileName();
  // The key path of a section: Software/<key>/<profile>/<section>.
  static QString SectionKey(const QString& section);

  static QString GetString(const QString& section, const QString& entry, const QString& fallback = QString());
  static bool WriteString(const QString& section, const QString& entry, const QString& value);
  static int GetInt(const QString& section, const QString& entry, int fallback);
  static bool WriteInt(const QString& section, const QString& entry, int value);
  static bool RemoveEntry(const QString& section, const QString& entry);
  // Every value of the section as text, in the file's order.
  static std::vector<std::pair<QString, QString>> Section(const QString& section);
};
