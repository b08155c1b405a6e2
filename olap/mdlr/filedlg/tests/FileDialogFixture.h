// The file dialog tests' fixture: the program's kvanalysis signed on as DEMO,
// message boxes answered, and the stand-in's files tree.
#pragma once

#include "DialogRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace filedlgtest {

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::string Files();
    static void WriteFile(const std::string& relative, const std::string& bytes);

    std::unique_ptr<Boxes> m_boxes;
    QStringList& boxes = Boxes::texts;
    std::vector<int>& answers = Boxes::answers;
};

// The filter of the query program's own dialogs.
extern const char kQueryFilter[];

} // namespace filedlgtest
