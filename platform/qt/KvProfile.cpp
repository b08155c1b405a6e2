/*
 * Keeps registry-style settings in one INI file and builds the application's profile on top of it.
 * KvRegistry works on full key paths and opens the settings anew for each call. KvProfile turns a
 * section into such a path from two names held in globals. The path is built at each call, so the
 * names have to be set before the first read or write, and changing them later leads to different
 * keys.
 */
#include "KvProfile.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString g_registryKey;
QString g_profileName;

// QSettings treats the slash as its group separator, so the key becomes the group and the value
// name the entry in it.
QString Join(const QString& key, const QString& value) { return key + QLatin1Char('/') + value; }
}  // namespace

namespace KvRegistry {

QString FilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kestrova/Registry.ini";
}

std::unique_ptr<QSettings> Open() { return std::make_unique<QSettings>(FilePath(), QSettings::IniFormat); }

// A missing value and an empty one both return an empty string; the optional found flag tells them
// apart.
QString GetString(const QString& key, const QString& value, bool* found) {
  auto settings = Open();
  const QVariant data = settings->value(Join(key, value));
  if (found) *found = data.isValid();
  return data.toString();
}

bool SetString(const QString& key, const QString& value, const QString& data) {
  auto settings = Open();
  settings->setValue(Join(key, value), data);
  // Writes the change out now, so that the status below covers the file access and not just the
  // change in memory.
  settings->sync();
  return settings->status() == QSettings::NoError;
}

bool GetNumber(const QString& key, const QString& value, unsigned& number) {
  auto settings = Open();
  bool ok = false;
  // Text that is not an unsigned number, such as abc, fails to convert, and the caller's number
  // keeps its old value.
  const unsigned read = settings->value(Join(key, value)).toString().toUInt(&ok);
  if (ok) number = read;
  return ok;
}

bool SetNumber(const QString& key, const QString& value, unsigned number) {
  return SetString(key, value, QString::number(number));
}

QStringList SubKeys(const QString& key) {
  auto settings = Open();
  settings->beginGroup(key);
  // Lists direct children only: for A, the group A/B/C contributes just B.
  return settings->childGroups();
}

bool RemoveKey(const QString& key) {
  auto settings = Open();
  // Takes everything below the key with it. An empty key would remove all settings in the file.
  settings->remove(key);
  settings->sync();
  return settings->status() == QSettings::NoError;
}

}  // namespace KvRegistry

void KvProfile::SetRegistryKey(const QString& key) { g_registryKey = key; }
const QString& KvProfile::RegistryKey() { return g_registryKey; }
void KvProfile::SetProfileName(const QString& name) { g_profileName = name; }
const QString& KvProfile::ProfileName() { return g_profileName; }

// Registry key K, profile P and section S give Software/K/P/S; with no registry key set, the
// result is Software/P/S.
QString KvProfile::SectionKey(const QString& section) {
  QString key = QStringLiteral("Software/");
  if (!g_registryKey.isEmpty()) key += g_registryKey + QLatin1Char('/');
  return key + g_profileName + QLatin1Char('/') + section;
}

QString KvProfile::GetString(const QString& section, const QString& entry, const QString& fallback) {
  bool found = false;
  const QString value = KvRegistry::GetString(SectionKey(section), entry, &found);
  // The fallback replaces only a missing entry; a stored empty string is returned as it is.
  return found ? value : fallback;
}

bool KvProfile::WriteString(const QString& section, const QString& entry, const QString& value) {
  return KvRegistry::SetString(SectionKey(section), entry, value);
}

int KvProfile::GetInt(const QString& section, const QString& entry, int fallback) {
  bool ok = false;
  const int value = GetString(section, entry).toInt(&ok);
  // Text such as 12px gives the fallback, not a partly read 12.
  return ok ? value : fallback;
}

bool KvProfile::WriteInt(const QString& section, const QString& entry, int value) {
  return WriteString(section, entry, QString::number(value));
}

bool KvProfile::RemoveEntry(const QString& section, const QString& entry) {
  auto settings = KvRegistry::Open();
  const QString key = Join(SectionKey(section), entry);
  // False therefore means either that there was nothing to remove or that the write failed.
  if (!settings->contains(key)) return false;
  settings->remove(key);
  settings->sync();
  return settings->status() == QSettings::NoError;
}

std::vector<std::pair<QString, QString>> KvProfile::Section(const QString& section) {
  auto settings = KvRegistry::Open();
  settings->beginGroup(SectionKey(section));
  std::vector<std::pair<QString, QString>> values;
  // Inside the group, names are relative to the section, so the same short key serves for the
  // lookup and the result. Entries in nested groups are not listed.
  for (const QString& key : settings->childKeys()) values.emplace_back(key, settings->value(key).toString());
  return values;
}
