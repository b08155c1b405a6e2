// What every window of the driver and its companions keeps to, as the
// window tests check it: a label with a mnemonic names the field it moves
// to, no two shown controls answer to one mnemonic, and Tab goes through
// the fields in reading order, then the buttons.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace kvtest {

// Labels (by id) whose text has a mnemonic but no field to take it: their
// "&" shows as it stands.
std::vector<std::string> LabelsWithoutBuddy(const QWidget* window);
// Mnemonic letters that more than one shown control of the window answers to.
std::vector<std::string> SharedMnemonics(const QWidget* window);
// The controls Tab visits, by id (unnamed ones by class), from the shown
// control first until the focus comes back to it.
std::vector<std::string> TabWalk(QWidget* window, int first);

} // namespace kvtest
