#pragma once
// The dialog tests' application: the test texts as the program's resources,
// and the data-check messages captured instead of shown.
#include <QString>
#include <functional>
#include <vector>

class QApplication;
class QWidget;

QApplication* KvDialogTestApp();
// Data-check messages shown since the last call.
std::vector<QString> KvTakeCheckMessages();
// Runs action from the event loop once the modal dialog is up.
void KvWhenModal(std::function<void(QWidget* dialog)> action);

// Ids of the test templates and their controls.
enum : unsigned {
  kTestDialog = 100, kNameEdit = 1001, kPortEdit = 1002, kSecureCheck = 1003, kModeFirst = 1004, kModeSecond = 1005,
  kModeThird = 1006, kKindCombo = 1007, kHostCombo = 1008, kLibraryList = 1009, kRatioEdit = 1010, kNameLabel = 1011,
  kModeGroup = 1012, kPortLabel = 1013, kKindLabel = 1014, kHostLabel = 1015, kRatioLabel = 1016,
  kValueLabel = 1021, kPageA = 110, kPageB = 111, kSheetCaption = 120,
};
