// The C interface for contexts and reports: set-up, creation, copies, checks,
// the saved form and the dialogs.
#include "EssBinding.h"
#include "EssMessages.h"
#include "EssRptHandles.h"
#include "EssRptModule.h"
#include "EssbaseReportXml.h"

using namespace EssRptHandles;

// Passes on the text with its length, so the caller needs no terminator. An empty text is sent as
// well, which tells the caller that there was nothing to report.
void EssRptHandles::Send(const EssRptContext& context, intptr_t user, const CString& text)
{
    if (context.Callback != nullptr)
        context.Callback(user, text, text.GetLength());
}

extern "C" {

// The context pointer is optional. When given, it is written whether or not the set-up worked, and
// holds null if no context was made.
int EssRpt_Initialize(EssRptCallback callback, const char* applicationName, EssRptContext** context, intptr_t user)
{
    EssRptContext* made = nullptr;
    CString message;
    const int done = EssRptModule::Initialize(callback, applicationName, made, message);
    if (context != nullptr)
        *context = made;
    // The message must reach the caller even when no context was made, so it goes through a
    // temporary context that holds just the callback.
    const EssRptContext caller{callback};
    Send(caller, user, message);
    return done;
}

int EssRpt_Terminate(EssRptContext* context)
{
    EssRptModule::Terminate(context);
    return 0;
}

// The handle is cleared first, so a failed call leaves null and never an old pointer. Failure
// returns 0 and sends the pending message text; success returns 1 and sends nothing.
int EssRpt_CreateReport(EssRptContext* context, EssRptReport** report, intptr_t user)
{
    *report = nullptr;
    if (!ensureEssbase()) {
        Send(*context, user, EssMessages::TakeText());
        return 0;
    }
    *report = Handle(new EssbaseReport(*context));
    return 1;
}

// Copy-constructs a second report on the heap. The copy has its own handle and needs its own
// EssRpt_DeleteReport.
EssRptReport* EssRpt_CopyReport(EssRptReport* report)
{
    return Handle(new EssbaseReport(Of(report)));
}

void EssRpt_ReactivateReport(EssRptReport* report, void* window)
{
    // The scope object lasts until the function returns, so the window applies for the whole of
    // Reactivate. As an unnamed temporary it would end before that call.
    EssbaseReport::WindowScope scope(Of(report), Window(window));
    Of(report).Reactivate();
}

// Null is ignored. For other handles the object behind the handle is destroyed, so the handle must
// not be used again.
void EssRpt_DeleteReport(EssRptReport* report)
{
    if (report != nullptr)
        delete &Of(report);
}

int EssRpt_ValidToChooseDatabase(EssRptReport* report) { return Of(report).CanChooseDatabase() ? 1 : 0; }
int EssRpt_ValidToNavigate(EssRptReport* report) { return Of(report).CanNavigate() ? 1 : 0; }
int EssRpt_ValidToRun(EssRptReport* report) { return Of(report).CanRun() ? 1 : 0; }
int EssRpt_ValidToModify(EssRptReport* report) { return Of(report).CanModify() ? 1 : 0; }

int EssRpt_IsEssbaseXMLString(const char* bytes, int length)
{
    // The pointer and length are tested before the content, so IsReportXml never sees null or an
    // empty range.
    return bytes != nullptr && length > 0 && EssbaseReportXml::IsReportXml(bytes, length) ? 1 : 0;
}

void EssRpt_AsString(EssRptReport* report, intptr_t user)
{
    EssbaseReportXml writer;
    Send(Of(report).Context(), user, writer.WriteDocument(Of(report)));
}

int EssRpt_FromString(EssRptReport* report, const char* bytes, int length, intptr_t user)
{
    EssbaseReportXml reader;
    CString message;
    // Null bytes are read as an empty text of length 0, whatever length was passed, so the reader
    // itself decides the outcome and the message.
    const bool read = reader.ReadDocument(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0,
                                          Of(report), message);
    Send(Of(report).Context(), user, message);
    // A failed read gives 2 whatever the message says. After a successful read the message
    // decides: empty gives 0, while any text counts as a warning and gives 1.
    return !read ? 2 : message.IsEmpty() ? 0 : 1;
}

void EssRpt_AsXMLTree(EssRptReport* report, void* serialiser, void* element, void* elements)
{
    EssbaseReportXml writer(static_cast<KvlSerializeSelect*>(serialiser));
    writer.WriteEssQuery(static_cast<IDOMElement*>(element), static_cast<IDOMElement*>(elements), Of(report));
}

void EssRpt_FromXMLTree(EssRptReport* report, void* serialiser, void* element, int* newerVersion)
{
    // The reader works with the caller's serialiser and element, both cast without a check, so
    // they must really have the types the header names.
    EssbaseReportXml reader(static_cast<KvlSerializeSelect*>(serialiser));
    bool newer = false;
    reader.ReadEssQuery(static_cast<IDOMElement*>(element), Of(report), newer);
    if (newerVersion != nullptr)
        *newerVersion = newer ? 1 : 0;
}

void EssRpt_Server(EssRptReport* report, intptr_t user) { Send(Of(report).Context(), user, Of(report).server); }
void EssRpt_User(EssRptReport* report, intptr_t user) { Send(Of(report).Context(), user, Of(report).userId); }
void EssRpt_Password(EssRptReport* report, intptr_t user)
{
    Send(Of(report).Context(), user, Of(report).reportPassword);
}

int EssRpt_Validate(EssRptReport* report, void* window, const char* userId, const char* encipheredPassword,
                    int* changed, intptr_t user)
{
    CString message;
    bool sheetChanged = false;
    const int result = Of(report).Validate(Window(window), userId, encipheredPassword, sheetChanged, message);
    // The caller's flag is set to 1 but never cleared, so it must be 0 before the call for the
    // answer to mean anything.
    if (sheetChanged && changed != nullptr)
        *changed = 1;
    Send(Of(report).Context(), user, message);
    return result;
}

int EssRpt_MainDialog(EssRptReport* report, void* window, int wizard, int firstPage)
{
    return Of(report).MainDialog(Window(window), wizard != 0, firstPage);
}
int EssRpt_ShowCalculations(EssRptReport* report, void* window)
{
    return Of(report).ShowCalculations(Window(window));
}
int EssRpt_ShowRestrict(EssRptReport* report, void* window) { return Of(report).ShowRestrict(Window(window)); }
int EssRpt_ShowTopBottom(EssRptReport* report, void* window) { return Of(report).ShowTopBottom(Window(window)); }
int EssRpt_ShowDataSort(EssRptReport* report, void* window) { return Of(report).ShowDataSort(Window(window)); }
int EssRpt_ShowEssbaseOptions(EssRptReport* report, void* window)
{
    return Of(report).ShowEssbaseOptions(Window(window));
}

int EssRpt_SetServer(EssRptReport* report, void* window, const char* server)
{
    return Of(report).ShowLogin(Window(window), server);
}

int EssRpt_ShowVariablePrompts(EssRptReport* report, void* window, int allPrompts)
{
    return Of(report).AskPromptVariables(Window(window), allPrompts != 0);
}

} // extern "C"
