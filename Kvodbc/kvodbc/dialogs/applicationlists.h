// The applications a data source is set up for: the default entry (the
// data source's own switches) first, then each configured application, and
// the other known applications. Plain rules, no window.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct ApplicationEntry {
    QString name;
    // Keys 135, 530 and 547 of the entry.
    std::array<bool, 3> switches{};
    bool operator==(const ApplicationEntry&) const = default;
};

struct ApplicationLists {
    QList<ApplicationEntry> configured;  // the default entry first
    QStringList others;
    bool operator==(const ApplicationLists&) const = default;

    // The configured entry of that name (ignoring case), -1 for none.
    int Find(const QString& name) const;
    // Adds a name picked or typed in the add dialog; returns its entry's
    // index. A known other application moves over; a configured one is
    // only chosen; a new name takes the default entry's switches.
    int Add(const QString& name);
    // Moves a configured entry (never the default one) back to the others;
    // returns the entry to select then.
    int Remove(int index);
};
