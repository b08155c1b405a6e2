/*
 * Translates between the setup's stored texts and SetupFields. Switches and levels are stored as
 * the driver's own words, looked up by text id, so both directions need the same SetupText. On the
 * way back the loaded and the edited fields are both rendered as texts, and a key is set only
 * where the two differ.
 */
#include "setupfields.h"

#include <cstdlib>

namespace {

enum : unsigned {
    kDescription = 493, kConnectionType = 519, kSystem = 495, kHostProgram = 499, kPort = 553, kLocalName = 496,
    kTranslation = 517, kLogLevel = 514, kLogFile = 512, kCompression = 504, kYearWindowOn = 556, kYearWindow = 557,
};
enum : unsigned { kYes = 173, kNo = 174, kCompressionOff = 175, kCompressionOn = 176 };
constexpr unsigned kLogLevels[] = {637, 638, 639};

QString Key(const SetupKeys& keys, unsigned id)
{
    // A missing key reads as an empty text, which toInt() turns into 0.
    auto it = keys.find(id);
    return it == keys.end() ? QString() : it->second;
}

bool IsWord(const QString& value, const SetupText& text, unsigned id)
{
    return value.compare(text(id), Qt::CaseInsensitive) == 0;
}

QString YesNo(bool on, const SetupText& text) { return text(on ? kYes : kNo); }

// Each field's key text, in the order they are set back.
std::map<unsigned, QString> KeyTexts(const SetupFields& f, const SetupText& text)
{
    // A log level outside 0 to 2 is written as level 0, and the year window is cut to its last two
    // digits without a sign: 1999 gives 99, -5 gives 5.
    return {{kDescription, f.description.trimmed()},
            {kConnectionType, f.connectionType},
            {kSystem, f.system},
            {kHostProgram, f.hostProgram},
            {kPort, QString::number(f.port)},
            {kLocalName, f.localName},
            {kTranslation, YesNo(f.translation, text)},
            {kLogLevel, text(kLogLevels[f.logLevel >= 0 && f.logLevel <= 2 ? f.logLevel : 0])},
            {kLogFile, f.logFile},
            {kCompression, text(f.compression ? kCompressionOn : kCompressionOff)},
            {kYearWindowOn, YesNo(f.yearWindowOn, text)},
            {kYearWindow, QString::number(std::abs(f.yearWindow) % 100)}};
}

} // namespace

SetupFields FieldsFromKeys(const QString& name, const SetupKeys& keys, const SetupText& text)
{
    SetupFields f;
    f.name = name;
    f.description = Key(keys, kDescription);
    f.connectionType = Key(keys, kConnectionType);
    f.system = Key(keys, kSystem);
    f.hostProgram = Key(keys, kHostProgram);
    f.port = Key(keys, kPort).toInt();
    f.localName = Key(keys, kLocalName);
    f.translation = IsWord(Key(keys, kTranslation), text, kYes);
    // Tested from the highest level down; a missing or unknown word ends as 0.
    f.logLevel = IsWord(Key(keys, kLogLevel), text, kLogLevels[2]) ? 2 : IsWord(Key(keys, kLogLevel), text, kLogLevels[1]) ? 1 : 0;
    f.logFile = Key(keys, kLogFile);
    f.compression = IsWord(Key(keys, kCompression), text, kCompressionOn);
    f.yearWindowOn = IsWord(Key(keys, kYearWindowOn), text, kYes);
    f.yearWindow = Key(keys, kYearWindow).toInt();
    return f;
}

void KeysFromFields(const SetupFields& edited, const SetupFields& loaded, SetupKeys& keys, const SetupText& text)
{
    // Rendering both sides alike hides differences of spelling. A stored port "05000" loads as
    // 5000 and gives "5000" twice, so the key keeps "05000". Both maps hold the same ids, so at()
    // finds every one.
    const auto before = KeyTexts(loaded, text);
    for (const auto& [id, value] : KeyTexts(edited, text))
        if (value != before.at(id))
            keys[id] = value;
}

QString UsableName(const QString& name)
{
    // The name is refused whole, not stripped: "A[1]" gives an empty name, not "A1".
    return name.contains('[') || name.contains(']') ? QString() : name;
}
