// The applications a data source is set up for, as the installer's ini
// files hold them: the data source's own switches (keys 135, 530, 547) as
// the default entry, each application with a section "DSN;application" of
// its own, and the other applications the driver knows.
#pragma once

#include <array>
#include <string>
#include <vector>

class DataSourceSetup;

struct SetupApplication {
    std::string name;
    std::array<bool, 3> switches{};  // keys 135, 530, 547
};

struct SetupApplications {
    std::vector<SetupApplication> configured;  // the default entry first
    std::vector<std::string> others;
};

SetupApplications ReadApplications(DataSourceSetup& setup);
// Writes the lists under the setup's current name; the default entry's
// switches go into the setup's own values.
void WriteApplications(DataSourceSetup& setup, const SetupApplications& lists);
