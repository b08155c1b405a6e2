/*
 * Prepares the process so that the builder's dialogs can run in a test without a user. The
 * constructor creates a QApplication if there is none, registers the resource modules where none
 * are set, and installs hooks for strings, message boxes, data-exchange messages and help; the
 * destructor undoes the hooks but leaves the application and modules in place. What the hooks
 * record goes into process-wide lists, which the constructor empties, so a test fills in answers
 * after construction and before the box appears.
 */
#include "BuilderWindows.h"

#include <CDataExchange.h>
#include <KvDialogTexts.h>
#include <KvResourceModule.h>

#include <iterator>
#include <memory>

extern const KvResourcePart kvQueryBuilderTexts;

namespace {

KvStringLoader g_previous = nullptr;
KvMessageBoxHandler g_previousBoxes = nullptr;

const KvResControlText kStandardButtons[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {IDHELP, "&Help"}};
const KvResDialog kStandardDialogs[] = {
    {KV_IDD_STANDARD_BUTTONS, nullptr, kStandardButtons, static_cast<int>(std::size(kStandardButtons))},
};
const KvResString kFrameworkStrings[] = {{0xF115, "There is no help for this window."}};
const KvResourcePart kStandard = {
    .strings = kFrameworkStrings, .stringCount = 1, .dialogs = kStandardDialogs, .dialogCount = 1};
const KvResourcePart* const kParts[] = {&kvQueryBuilderTexts, &kStandard, nullptr};
const KvResourceTable kTable = {KV_RESOURCE_TABLE_ABI, kParts};

// The builder's own texts win over the loader that was installed before; an id that neither knows
// gives FALSE.
BOOL BuilderStrings(UINT id, CString& text)
{
    for (int i = 0; i < kvQueryBuilderTexts.stringCount; ++i) {
        if (kvQueryBuilderTexts.strings[i].id == id) {
            text = kvQueryBuilderTexts.strings[i].text;
            return TRUE;
        }
    }
    return g_previous != nullptr ? g_previous(id, text) : FALSE;
}

// Answers are used up from the front: with IDNO and IDYES queued, the first box gets IDNO, the
// second IDYES and any later one IDOK.
int AnswerBox(LPCTSTR text, UINT, UINT)
{
    auto& answers = BuilderWindows::Answers();
    BuilderWindows::Boxes().emplace_back(text);
    if (answers.empty())
        return IDOK;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

// The language library the programs that host the builder load, so that a
// window shows the texts a user sees (the wizards' Back, Next and Finish among them).
KvResourceModule* LanguageModule()
{
    static const std::unique_ptr<KvResourceModule> module =
        KvResourceModule::Load(QCoreApplication::applicationDirPath() + "/KVD32ENU.so");
    return module.get();
}

void MakeApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    // QApplication keeps referring to argc and argv for as long as it lives, so they must be
    // static and not locals of this call.
    static int argc = 1;
    static char name[] = "KVSQL_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

} // namespace

BuilderWindows::BuilderWindows()
{
    MakeApplication();
    static KvResourceModule program(&kTable, "KVSQL_tests");
    if (KvResources::ProgramModule() == nullptr)
        KvResources::SetProgramModule(&program);
    if (KvResources::ResourceModule() == nullptr)
        KvResources::SetResourceModule(LanguageModule());
    // BuilderStrings falls back to this loader, so two instances must not live at once: the second
    // would record BuilderStrings as its own fallback.
    g_previous = KvSetStringLoader(BuilderStrings);
    m_previousStrings = g_previous;
    g_previousBoxes = KvSetMessageBoxHandler(AnswerBox);
    // A window's own message (a failed check, Help) is a message box like any other.
    KvSetDataExchangeMessageHandler([](QWidget*, const QString& text) { AnswerBox(text.toUtf8().constData(), 0, 0); });
    Boxes().clear();
    Answers().clear();
    m_previousHelp = KvlSetCommonHelpHook([](QWidget*, DWORD id) { HelpTopics().push_back(id); });
    HelpTopics().clear();
}

BuilderWindows::~BuilderWindows()
{
    // A window a test left to be deleted later goes now: the next test's
    // dialogs must not take it for their owner.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KvlSetCommonHelpHook(m_previousHelp);
    KvSetDataExchangeMessageHandler(nullptr);
    KvSetMessageBoxHandler(g_previousBoxes);
    KvSetStringLoader(m_previousStrings);
}

std::vector<std::string>& BuilderWindows::Boxes()
{
    static std::vector<std::string> boxes;
    return boxes;
}

std::vector<int>& BuilderWindows::Answers()
{
    static std::vector<int> answers;
    return answers;
}

std::vector<unsigned long>& BuilderWindows::HelpTopics()
{
    static std::vector<unsigned long> topics;
    return topics;
}
