/*
 * Gives a test program a throw-away folder with its own ini files, reads those files back without
 * the installer library, and answers modal Qt windows from timers. Folder() creates the directory
 * and points the environment at it on first use, so it has to run before the installer library
 * looks for its files; SetUpTestSuite() does this before it creates the application object. A
 * modal window blocks the code that opens it, so a test calls OnModal() first and opens the window
 * afterwards, and the callback then runs inside that window's event loop.
 */
#include "sheet_fixture.h"

#include "CPropertySheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <odbcinst.h>
#include <sstream>
#include <sys/stat.h>

namespace sheettest {

const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/kvodbctc_sheets_XXXXXX";
        std::string made = mkdtemp(pattern);
        setenv("ODBCSYSINI", made.c_str(), 1);
        setenv("ODBCINI", (made + "/odbc.ini").c_str(), 1);
        setenv("XDG_STATE_HOME", (made + "/state").c_str(), 1);
        // Temporary files of the code under test land here, where a test can look.
        mkdir((made + "/tmp").c_str(), 0700);
        setenv("TMPDIR", (made + "/tmp").c_str(), 1);
        // atexit takes a plain function pointer, so the lambda cannot capture; the static copy
        // gives it the path. Being constructed before the handler is registered, the copy is still
        // alive when the handler runs.
        static const std::string removed = made;
        std::atexit([] { std::filesystem::remove_all(removed); });
        std::ofstream(made + "/odbc.ini") << "";
        std::ofstream(made + "/odbcinst.ini") << "";
        return made;
    }();
    return folder;
}

std::string OdbcIni() { return Folder() + "/odbc.ini"; }
std::string OdbcInstIni() { return Folder() + "/odbcinst.ini"; }

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Ini ReadIni(const std::string& path)
{
    Ini ini;
    std::istringstream in(Bytes(path));
    std::string line, current;
    auto trim = [](std::string s) {
        // For an all-blank string the first erase empties it, and the second then gets npos + 1,
        // which is 0, and does nothing.
        s.erase(0, s.find_first_not_of(" \t"));
        s.erase(s.find_last_not_of(" \t\r") + 1);
        return s;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            current = line.substr(1, line.find(']') - 1);
            // Naming the section creates it even if no key follows, so an empty section can be
            // told from a missing one.
            ini[current];
        } else if (size_t eq = line.find('='); eq != std::string::npos && !current.empty()) {
            ini[current][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
        }
    }
    return ini;
}

void Put(const char* section, const char* key, const char* value, const char* file)
{
    ASSERT_TRUE(SQLWritePrivateProfileString(section, key, value, file)) << section << " " << (key ? key : "");
}

bool IsSheet(QWidget* window) { return dynamic_cast<CPropertySheet*>(window) != nullptr; }
bool IsMessageBox(QWidget* window) { return window->inherits("QMessageBox"); }
bool IsPrintDialog(QWidget* window) { return window->inherits("QPrintDialog"); }

void OnModal(std::function<bool(QWidget*)> kind, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, kind, act] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || !window->isVisible() || !kind(window))
            return;
        // Stopped before act runs, because act may run an event loop in which a live timer would
        // fire again.
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start(10);
}

void VisitEveryPage(QWidget* sheet)
{
    auto* tabs = sheet->findChild<QTabWidget*>();
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setCurrentIndex(i);
}

void Click(QWidget* sheet, int id)
{
    auto* control = Control<QAbstractButton>(sheet, id);
    ASSERT_NE(control, nullptr) << id;
    auto* tabs = sheet->findChild<QTabWidget*>();
    // The page must be current before the mouse event, as a hidden control takes no real click. A
    // control outside the tabs leaves the page as it is.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(control))
            tabs->setCurrentIndex(i);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
}

void Press(QWidget* sheet, int id) { Click(sheet, id); }

QString Answer(QWidget* box, int button)
{
    auto* messageBox = static_cast<QMessageBox*>(box);
    const QString text = messageBox->text();
    messageBox->button(static_cast<QMessageBox::StandardButton>(button))->click();
    return text;
}

void SheetTest::SetUpTestSuite()
{
    Folder();
    // QApplication keeps references to argc and argv, so both must outlive it.
    static int argc = 1;
    static char name[] = "kvodbctc_sheets_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
}

}  // namespace sheettest
