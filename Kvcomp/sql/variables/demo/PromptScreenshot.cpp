// Shows the prompt dialog over six variables of mixed kinds (a number, a
// date range, a typed list, a fixed list, a user-entered list and a PC-file
// list) and saves a picture of it to the file given, then ends.
//   kvsql_prompt_screenshot FILE
#include "DulPromptListVariable.h"
#include "DulPromptPcListVariable.h"
#include "DulPromptUserListVariable.h"
#include "DulVariablePromptDialog.h"

#include <DulMessageHandler.h>

#include <KvResourceTable.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

extern const KvResourcePart kvVariableTexts;

namespace {

BOOL LoadText(UINT id, CString& text)
{
    // A plain search by id. FALSE tells the caller that the table has no such text, and leaves
    // text as it was.
    for (int i = 0; i < kvVariableTexts.stringCount; ++i) {
        if (kvVariableTexts.strings[i].id == id) {
            text = kvVariableTexts.strings[i].text;
            return TRUE;
        }
    }
    return FALSE;
}

// The returned vector owns the variables, and answerFile must already be written when the dialog
// comes to read it for the last one.
std::vector<std::unique_ptr<DulVariable>> SixVariables(const std::string& answerFile)
{
    std::vector<std::unique_ptr<DulVariable>> made;
    made.push_back(std::make_unique<DulVariable>("&Quantity", SqlInteger, OneValue, 0, 0, 0, 0, 0));
    auto dates = std::make_unique<DulVariable>("&OrderDates", SqlDate, RangeOfValues);
    dates->SetValue("2026-01-01");
    dates->SetValue2("2026-12-31");
    made.push_back(std::move(dates));
    made.push_back(std::make_unique<DulVariable>("&Customers", SqlVarChar, ListOfValues, 20, 0, 0, 1, 0));
    auto sizes = std::make_unique<DulPromptListVariable>("&Size", SqlInteger, OneValue, "Which size?", 0, 0, 0, 0,
                                                         0, 1, 0, 1);
    sizes->AppendAvailableValue("1", "Small");
    sizes->AppendAvailableValue("2", "Large");
    made.push_back(std::move(sizes));
    auto regions = std::make_unique<DulPromptUserListVariable>("&Region", SqlVarChar, OneValue, "Which region?", 10,
                                                               0, 0, 1, 1, 1, 0, 0);
    regions->AppendUserValue("NORTH");
    regions->AppendUserValue("SOUTH");
    made.push_back(std::move(regions));
    made.push_back(std::make_unique<DulPromptPcListVariable>("&Codes", SqlVarChar, ListOfValues, "Which codes?",
                                                             answerFile.c_str(), 10, 0, 0, 0, 1, 1, 0, 1));
    return made;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QApplication app(argc, argv);
    // A driver's sign-on is asked over the program's window.
    DulMessageHandler::SetOwnerWindow(&DulMessageHandler::ApplicationWindow);
    KvSetStringLoader(LoadText);
    char folder[] = "/tmp/kvsql-prompt-shot-XXXXXX";
    // mkdtemp replaces the XXXXXX inside folder itself, so the same array names the real folder
    // when it is removed at the end.
    const std::string answers = std::string(mkdtemp(folder)) + "/codes.csv";
    // The unnamed stream is closed at the end of this statement, so the rows are on disk before
    // the dialog can read them.
    std::ofstream(answers) << "A1,Alpha\nB2,Bravo\nC3,Charlie\n";
    // Declared before list and dialog because those work with bare pointers: locals are destroyed
    // in reverse order, so the variables go last.
    const auto variables = SixVariables(answers);
    CObArray list;
    for (const auto& variable : variables)
        list.Add(variable.get());
    DulVariablePromptDialog dialog(&list, 0, 1, 9500, nullptr);
    const QString file = QString::fromLocal8Bit(argv[1]);
    bool saved = false;
    // exec() below blocks, so the picture is taken from its event loop, half a second after the
    // timer is set. The references captured stay valid because reject() ends exec() while the
    // locals still live.
    QTimer::singleShot(500, &dialog, [&] {
        saved = QGuiApplication::primaryScreen()->grabWindow(dialog.winId()).save(file);
        dialog.reject();
    });
    dialog.exec();
    // The file goes first, since a folder can be removed only when it is empty.
    std::remove(answers.c_str());
    std::remove(folder);
    // The exit code is 0 for a saved picture, 1 when saving failed and 2 for a wrong number of
    // arguments.
    return saved ? 0 : 1;
}
