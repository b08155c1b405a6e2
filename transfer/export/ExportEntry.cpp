// The two entry points a host program calls with its settings record.
#include "ExportSetup.h"
#include "KvlDefinitionReader.h"
#include "KvlTagWriter.h"

namespace {

// Stores the result before the finished flag, so a watching thread that sees finished as 1 also
// reads the matching succeeded value.
void Finish(KvlExportSettings& settings, bool succeeded)
{
    settings.succeeded.store(succeeded ? 1 : 0);
    settings.finished.store(1);
}

// The final error: the step's message when a step failed, and 61488 when
// the caller cancelled.
void ReportFailure(KvlExportContext& context, unsigned stepMessage)
{
    KvlExportSettings& settings = context.settings();
    if (context.failed()) {
        settings.errorText = KvlExportText(stepMessage);
        context.logError(settings.errorText);
    }
    // Tested last, so a call that both failed and was cancelled logs two entries but leaves the
    // cancel text in errorText.
    if (context.cancelled()) {
        settings.errorText = KvlExportText(kvlMsgCancelled);
        context.logError(settings.errorText);
    }
}

unsigned Export(KvlExportSettings& settings)
{
    KvlExportContext context(&settings);
    KvlSetUpFiles(context);
    context.takeEnvironment();
    KvlDefinitionReader reader(context);
    if (!reader.readDefinitions()) {
        ReportFailure(context, kvlMsgReadFailed);
        Finish(settings, false);
        return 1;
    }
    KvlTagWriter writer(context);
    if (!writer.writeTagFile()) {
        ReportFailure(context, kvlMsgWriteFailed);
        Finish(settings, false);
        return 1;
    }
    // An empty first argument means no import is wanted. A cancel that arrives once the tag file
    // is written skips the import, yet the call still ends as a success.
    if (!context.cancelled() && !settings.importArgument1.IsEmpty())
        KvlRunImportTool(context);
    Finish(settings, true);
    return 0;
}

unsigned Summary(KvlExportSettings& settings)
{
    KvlExportContext context(&settings);
    context.takeEnvironment();
    KvlDefinitionReader reader(context);
    // Replaces any table name the caller put in the record. No log file is opened on this path, so
    // log entries reach lastMessage alone.
    settings.summaryTable = "KVQTTBLREF";
    // Must come before readDefinitions, which tests the mode to leave out the build plans.
    reader.setSummaryMode(true);
    if (reader.readDefinitions() && reader.writeTableSummary()) {
        Finish(settings, true);
        return 0;
    }
    ReportFailure(context, kvlMsgReadFailed);
    Finish(settings, false);
    return 1;
}

// Nothing raises out of an export: what escapes a step fails the call.
template <class Run>
unsigned Guarded(void* record, Run run)
{
    if (record == nullptr)
        return 1;
    auto& settings = *static_cast<KvlExportSettings*>(record);
    try {
        return run(settings);
    } catch (...) {
        // Unwinding has already destroyed the context here, so the flags are set directly on the
        // record; errorText keeps what it held.
        Finish(settings, false);
        return 1;
    }
}

} // namespace

unsigned int TW_Export(void* settings) { return Guarded(settings, Export); }

unsigned int QT_TableSummary(void* settings) { return Guarded(settings, Summary); }
