/*
 * Builds one test environment per process on first use and takes it down at exit. The constructor
 * makes a temporary folder, points the ODBC and XDG variables into it, starts the host process and
 * registers two data sources on that host's port. Registration runs a shell script, while the ini
 * readers parse the files in the folder as plain text, without going through ODBC.
 */
#include "tc_fixture.h"

#include "driverstatus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tctest {

TcEnvironment& TcEnvironment::Get()
{
    static TcEnvironment* environment = [] {
        auto* made = new TcEnvironment;
        // Runs at normal exit, when the static is already set, so Get() returns it instead of
        // building another. The host goes before the folder.
        std::atexit([] {
            delete Get().host_;
            std::filesystem::remove_all(Get().folder_);
        });
        return made;
    }();
    return *environment;
}

TcEnvironment::TcEnvironment()
{
    char pattern[] = "/tmp/kvodbctc_XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "";
    setenv("ODBCSYSINI", folder_.c_str(), 1);
    setenv("ODBCINI", (folder_ + "/odbc.ini").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder_ + "/cache").c_str(), 1);
    const std::string program = tc::DriverStatusModule::ProgramFolder().toStdString();
    host_ = new kvtest::HostProcess(program + "kvhost", {"--user", std::string(kUser) + ":" + kPassword});
    // port() reads host_, so the host has to be created first.
    const QString portPair = QString("Port=%1").arg(port());
    Register("KVTEST", {"ConnectionType=TCP/IP", "System=127.0.0.1", portPair, "OptimizedConnectionLimit=2"});
    Register("KVNOPARK", {"ConnectionType=TCP/IP", "System=127.0.0.1", portPair});
}

void TcEnvironment::Register(const std::string& dsn, const QStringList& pairs)
{
    const std::string program = tc::DriverStatusModule::ProgramFolder().toStdString();
    // No separator is added after the program folder, so it must end in a slash.
    std::string command = std::string(KV_SOURCE_DIR) + "/tools/kvodbc-register.sh '" + folder_ + "' '" + program +
                          "KVODBC.so' '" + dsn + "'";
    for (const QString& pair : pairs)
        command += " '" + pair.toStdString() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

std::string TcEnvironment::IniValue(const std::string& file, const std::string& section, const std::string& key) const
{
    std::ifstream in(folder_ + "/" + file);
    std::string line, current;
    while (std::getline(in, line)) {
        // In "[KVTEST]" the closing bracket is at index 7, so six characters from index 1 give
        // "KVTEST".
        if (!line.empty() && line[0] == '[')
            current = line.substr(1, line.find(']') - 1);
        else if (current == section && line.rfind(key, 0) == 0 && line.find('=') != std::string::npos) {
            std::string value = line.substr(line.find('=') + 1);
            // Drops leading spaces, so " 2" gives "2". For a value of spaces alone, size() yields
            // an empty string where npos would make substr throw.
            return value.substr(value.find_first_not_of(' ') == std::string::npos ? value.size()
                                                                                  : value.find_first_not_of(' '));
        }
    }
    return "";
}

bool TcEnvironment::HasSection(const std::string& file, const std::string& section) const
{
    std::ifstream in(folder_ + "/" + file);
    std::string line;
    while (std::getline(in, line))
        if (line == "[" + section + "]")
            return true;
    return false;
}

void EnsureApplication()
{
    // QApplication refers to argc and argv for its whole life, so they cannot be plain locals.
    static int argc = 1;
    static char name[] = "KVODBCTC_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
}

void Answer(QWidget* box, int standardButton)
{
    auto* messageBox = qobject_cast<QMessageBox*>(box);
    ASSERT_NE(messageBox, nullptr);
    messageBox->button(static_cast<QMessageBox::StandardButton>(standardButton))->click();
}

} // namespace tctest
