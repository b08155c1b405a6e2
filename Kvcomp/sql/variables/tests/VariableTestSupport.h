// Helpers of the variable tests: the hosting program's texts, archives in
// memory and the message a status shows.
#pragma once

#include "DulOdbcDataSource.h"

#include <gtest/gtest.h>
#include <mfc/CArchive.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class VariableTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    KvStringLoader m_previous = nullptr;
};

std::vector<BYTE> StoreArchive(const std::function<void(CArchive&)>& write);
// Loads the bytes; false when the archive is refused.
bool LoadArchive(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& read);
std::string StatusMessage(int status);

// A data source that reports a library name, or fails.
class LibrarySource : public DulOdbcDataSource {
public:
    explicit LibrarySource(const char* library, DataEngineReturnStatus status = Success)
        : DulOdbcDataSource("HOST", "", nullptr, "", nullptr, 0, "", 1), m_library(library), m_status(status)
    {
    }
    DataEngineReturnStatus HostLibrary(CString& answer) override
    {
        answer = m_library;
        return m_status;
    }

private:
    CString m_library;
    DataEngineReturnStatus m_status;
};

// Message boxes collected instead of shown while it lives.
class DulMessageBoxes {
public:
    DulMessageBoxes();
    ~DulMessageBoxes();
    std::vector<std::string> Texts() const;
};

// A delimited answer file the prompt tests read: the codes A1, B2 and c3,
// the first and last described (Alpha, Gamma). Written once per run.
std::string AnswerCsvFile();

// Installs the object model's parser, for tests that build statements; the
// texts stay the variable tests' own.
void InstallStatementParser();

// The widget application the offscreen dialog tests need, made once.
void EnsureApplication();

// Runs action on the next modal window of class W once it is up.
template <class W>
void WhenModal(std::function<void(W*)> action)
{
    QTimer::singleShot(0, [action] {
        if (auto* dialog = dynamic_cast<W*>(QApplication::activeModalWidget()))
            action(dialog);
        else
            WhenModal<W>(action);
    });
}
