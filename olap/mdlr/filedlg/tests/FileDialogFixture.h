// The file dialog tests' fixture: the program's kvanalysis signed on as DEMO,
// the dialog run modally while a script acts on it, message boxes answered
// from a queue with their texts kept.
#pragma once

#include "KvQueryFileDialog.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace filedlgtest {

class FileDialogTest : public ::testing::Test {
public:
    // Box texts so far, and the answers to give next (IDOK when none left).
    static QStringList boxes;
    static std::vector<int> answers;

protected:
    void SetUp() override;
    void TearDown() override;

    using Act = std::function<void(QWidget* window, KvQueryFileDialog& dialog)>;
    // Runs the dialog; once it has walked to its start and is enabled, each
    // act runs in turn, each after the dialog is enabled again; the dialog is
    // cancelled after the last act when it is still open.
    static INT_PTR Run(KvQueryFileDialog& dialog, std::vector<Act> acts);
    // Acts: type a text (as set, not keyed) and press OK.
    static Act TypeAndOk(const QString& text);
    static Act Ok();

    static std::string Files();
    static void WriteFile(const std::string& relative, const std::string& bytes);
    static std::string Folder(QWidget* window);
    static std::string Name(QWidget* window);
};

// The filter of the query program's own dialogs.
extern const char kQueryFilter[];

} // namespace filedlgtest
