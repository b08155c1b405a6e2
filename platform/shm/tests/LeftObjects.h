#pragma once
// Shared objects as the sweep tests need them: one a killed process left
// behind, and whether the system still has an object's name.
#include <string>

// Opens the object in a child process and kills the child while it holds it.
void LeaveObjectOfKilledProcess(const std::string& name);

bool SystemObjectExists(const std::string& name);
