// The set-up of the program's window tests: private unixODBC files and state
// folders, the host stand-in with one user, the driver and data sources
// registered for it, and helpers that answer modal windows offscreen.
#pragma once

#include "host_process.h"
#include "modal_watch.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QObject;
class QWidget;

namespace tctest {

class TcEnvironment {
public:
    static TcEnvironment& Get();
    const std::string& folder() const { return folder_; }
    uint16_t port() const { return host_->port(); }
    // kvodbc-register.sh for the driver and a data source with its pairs.
    void Register(const std::string& dsn, const QStringList& pairs);
    // A value of odbc.ini or odbcinst.ini as an outside reader sees it.
    std::string IniValue(const std::string& file, const std::string& section, const std::string& key) const;
    bool HasSection(const std::string& file, const std::string& section) const;

    static constexpr const char* kUser = "TESTER";
    static constexpr const char* kPassword = "SECRET1";

private:
    TcEnvironment();
    std::string folder_;
    kvtest::HostProcess* host_ = nullptr;
};

// Makes the process's QApplication once.
void EnsureApplication();

using kvtest::Press;
using kvtest::Type;
using kvtest::WhenModal;
// Presses the message box's button with that role (QMessageBox::Yes ...).
void Answer(QWidget* box, int standardButton);

} // namespace tctest
