// The data-source settings the setup sheet edits, as fields, and the rules
// that move them from and back into the setup's values by key text id. An
// unchanged field leaves its key as it was, so nothing is cut or reworded.
#pragma once

#include <QString>

#include <functional>
#include <map>

using SetupKeys = std::map<unsigned, QString>;
// A driver text by id.
using SetupText = std::function<QString(unsigned)>;

struct SetupFields {
    QString name;
    QString description;     // key 493
    QString connectionType;  // key 519
    QString system;          // key 495
    QString hostProgram;     // key 499
    int port = 0;            // key 553
    QString localName;       // key 496
    bool translation = false;  // key 517
    int logLevel = 0;          // key 514: 0, 1, 2
    QString logFile;           // key 512
    bool compression = false;  // key 504
    bool yearWindowOn = false;  // key 556
    int yearWindow = 0;         // key 557

    bool operator==(const SetupFields&) const = default;
};

SetupFields FieldsFromKeys(const QString& name, const SetupKeys& keys, const SetupText& text);
// Sets the keys of the fields that differ from loaded; the name is the caller's.
void KeysFromFields(const SetupFields& edited, const SetupFields& loaded, SetupKeys& keys, const SetupText& text);

// A name with "[" or "]" cannot name an ini section: it counts as empty.
QString UsableName(const QString& name);
