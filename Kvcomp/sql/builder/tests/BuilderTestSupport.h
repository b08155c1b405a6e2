// Helpers of the query-builder window tests: the builder's windows (texts,
// message boxes, modal windows) over the SQLite statement of the reference
// tests with tables in its FROM clause.
#pragma once

#include "BuilderWindows.h"
#include "RefsSqliteFixture.h"

#include <KvProfile.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QWidget>
#include <QTemporaryDir>

#include <optional>

class DulResultSet;

// The rows of a result set, cells "|"-separated, each row ended by ";", NULL for a null.
std::string RowsOf(DulResultSet& set);

class BuilderTest : public RefsSqliteTest {
public:
    static std::vector<std::string>& Boxes() { return BuilderWindows::Boxes(); }
    static std::vector<int>& Answers() { return BuilderWindows::Answers(); }

protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the table under the alias to the main SELECT's FROM clause.
    void AddTable(const char* table, const char* alias);

private:
    std::optional<BuilderWindows> m_windows;
};

// The program's profile in a folder of the test's own.
class ProfileFolder {
public:
    ProfileFolder()
    {
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_folder.path().toUtf8());
        QStandardPaths::setTestModeEnabled(false);
        KvProfile::SetProfileName("Builder");
    }
    ~ProfileFolder() { qputenv("XDG_CONFIG_HOME", m_previous); }
    void Store(const char* key, const char* value) { KvProfile::WriteString("PreviousValues", key, value); }
    QString Stored(const char* key) { return KvProfile::GetString("PreviousValues", key, "NULL"); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};
