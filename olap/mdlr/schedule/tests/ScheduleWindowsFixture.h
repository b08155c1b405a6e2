// The schedule and migration windows' fixture: the program's kvanalysis with
// two schedule files, two execution hosts and run switches; "Main" logged in
// as DEMO; instances made through the server and removed after each test;
// message boxes and data-exchange messages recorded, questions answered.
#pragma once

#include "AnalysisEnvironment.h"

#include <KvlServerFile.h>
#include <mfc/CString.h>
#include <mfc/Lists.h>

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

class KvlPVXControlServer;
class QWidget;

namespace scheduletest {

class ScheduleWindows : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A weekly instance of /Schedules/daily.dbq on host HOSTA; its identifier.
    CString AddInstance(const char* name);
    void Run(const CString& id);
    // The texts shown since the last call.
    static QStringList Shown();
    // The answer Yes/No questions get from now on (Yes at each test's start).
    static void Answer(int button);
    static void Picture(QWidget& window, const char* name);
    static KvlPVXControlServer& Main();

    // The server's instances as the manager lists them, owned.
    struct Instances {
        Instances();
        ~Instances();
        CPtrList list;
    };

    std::vector<CString> made;
};

} // namespace scheduletest
