/*
 * Builds the tag file from templates in a fixed order: header, agent sites, source databases,
 * warehouse databases, then subject areas with their business views and OLAP steps. The phases
 * load their templates up front, walk the model's cursors, and put the current item into member
 * fields before copySection, because the token resolver receives only the token and the section
 * kind. Failures are logged and flagged on the shared context, and the phases and loops ask its
 * stopped() before going on.
 */
#include "KvlTagWriter.h"

#include "KvlTagSection.h"

namespace {

const char kDefaultAgentSite[] = "Default TW AgentSite";

// The subject-area phase's templates, read once before its loop.
enum ViewTemplate { areaText, viewText, inputText, outputText, cascadeText, instanceText, parameterText };
// The order must match ViewTemplate, whose values index the loaded texts; the 7 in the array
// parameters and in the loading loop has to change along with it.
const char* const kViewTemplates[] = {"SubjectArea.tag",
                                      "BusinessView.tag",
                                      "BusinessViewInputTable.tag",
                                      "BusinessViewOutputTable.tag",
                                      "PostCascade.tag",
                                      "TWPProgramInstance.tag",
                                      "TWPProgramInstanceParameter.tag"};

} // namespace

// The tag file must already be open, as writing to an unopened one fails. Once the context is
// stopped, the remaining phases return at once, so the calls need no checks between them.
bool KvlTagWriter::writeTagFile()
{
    writeHeader();
    writeAgentSites();
    writeDatabases(true);
    writeDatabases(false);
    writeSubjectAreas();
    return !m_context.stopped();
}

CString KvlTagWriter::readTemplate(const char* name)
{
    KvlExportTextFile& file = m_context.templateFile();
    file.setDirectory(m_context.settings().workingDirectory);
    CString reason;
    CString text;
    // The template file object is shared through the context, so it is closed again on both paths.
    // A failed read gives an empty text, and callers learn of it through stopped() rather than
    // from the text.
    if (!file.open(name, reason) || !file.readAll(text, reason)) {
        m_context.logError(reason);
        m_context.setError();
        text.Empty();
    }
    file.close();
    return text;
}

// Unknown tokens are logged one by one, but the section is still written, with nothing in their
// place. The result reflects the context's state, not just this one write.
bool KvlTagWriter::copySection(const CString& text, Kind kind)
{
    std::vector<CString> unknown;
    const CString section =
        KvlCopySection(text, [this, kind](const CString& token, CString& value) { return resolve(token, kind, value); },
                       unknown);
    for (const CString& token : unknown) {
        m_context.logErrorId(kvlMsgUnknownToken, {token});
        m_context.setError();
    }
    CString reason;
    if (!m_context.tagFile().write(section, reason, false)) {
        m_context.logError(reason);
        m_context.setError();
    }
    return !m_context.stopped();
}

void KvlTagWriter::writeHeader()
{
    if (m_context.stopped())
        return;
    const CString text = readTemplate("HeaderInfo.tag");
    if (!m_context.stopped() && copySection(text, header))
        m_context.logInfoId(kvlMsgHeaderWritten);
}

void KvlTagWriter::writeAgentSites()
{
    if (m_context.stopped())
        return;
    KvlExportSettings& settings = m_context.settings();
    const CString text = readTemplate("AgentSite.tag");
    // The default goes into the settings themselves, before the copy, so it is in place when the
    // section's tokens are resolved and stays for later sections.
    if (settings.agentSite.IsEmpty())
        settings.agentSite = kDefaultAgentSite;
    if (m_context.stopped() || !copySection(text, agentSite))
        return;
    m_context.logInfoId(kvlMsgAgentSiteWritten);
    // Without a program agent site of its own only one section is written. With one, the same
    // template is copied a second time under another kind.
    if (settings.programAgentSite.IsEmpty()) {
        settings.programAgentSite = kDefaultAgentSite;
        return;
    }
    if (copySection(text, programAgentSite))
        m_context.logInfoId(kvlMsgProgramAgentSiteWritten);
}

void KvlTagWriter::writeDatabases(bool sources)
{
    if (m_context.stopped())
        return;
    const CString tableText = readTemplate("Table.tag");
    const CString columnText = readTemplate("Column.tag");
    const CString databaseText = readTemplate(sources ? "SourceDatabase.tag" : "WarehouseDatabase.tag");
    m_source = sources;
    KvlExportModel& model = m_context.model();
    // The selection must come before the first nextDatabase, since both passes walk the same
    // database list.
    sources ? model.selectSources() : model.selectTargets();
    while (!m_context.stopped() && model.nextDatabase(m_database)) {
        m_context.logInfoId(sources ? kvlMsgSourceDatabase : kvlMsgWarehouseDatabase, {m_database.server});
        if (!copySection(databaseText, sources ? sourceDatabase : warehouseDatabase))
            return;
        writeTables(tableText, columnText);
    }
}

// Walks the owners, tables and columns below the database that nextDatabase gave last. The cursors
// live in the model, so the three loops must stay nested in this order.
void KvlTagWriter::writeTables(const CString& tableText, const CString& columnText)
{
    KvlExportModel& model = m_context.model();
    while (!m_context.stopped() && model.nextOwner(m_owner)) {
        while (!m_context.stopped() && model.nextTable(m_table, m_tableDescription)) {
            // Positions restart for each table; the increment before the copy gives the first
            // column 1.
            m_position = 0;
            m_context.logInfoId(m_source ? kvlMsgSourceTableWritten : kvlMsgWarehouseTable,
                                {m_database.server, m_owner, m_table});
            if (!copySection(tableText, table))
                return;
            while (!m_context.stopped() && model.nextColumn(m_column)) {
                ++m_position;
                // The type is looked up before the copy so that the column's section does not see
                // the previous column's type.
                m_type = KvlLookUpType(m_column.dataType, m_column.precision);
                copySection(columnText, column);
            }
        }
    }
}

void KvlTagWriter::writeSubjectAreas()
{
    if (m_context.stopped())
        return;
    CString texts[7];
    for (int i = 0; i < 7; ++i)
        texts[i] = readTemplate(kViewTemplates[i]);
    // Set once before the loop over all areas, so the base keeps growing from one subject area to
    // the next.
    m_keyBase = 1000000;
    KvlExportModel& model = m_context.model();
    CString area;
    long setId = 0;
    model.rewindSubjectAreas();
    while (!m_context.stopped() && model.nextSubjectArea(area, setId)) {
        // The area's own section waits for its first view or OLAP step; an area with neither gets
        // no section.
        m_areaWritten = false;
        writeBusinessViews(area, texts);
        writeOlapSteps(area, texts);
    }
}

void KvlTagWriter::writeSubjectAreaOnce(const CString& area, const CString& text)
{
    if (m_areaWritten)
        return;
    // Forgetting the last view keeps a post-cascade section from linking the first view of this
    // area to one of the area before.
    m_previousView.Empty();
    m_subjectAreaTag = KvlExportText(kvlMsgSubjectAreaTag, {area});
    m_context.logInfoId(kvlMsgSubjectArea, {m_subjectAreaTag});
    copySection(text, subjectArea);
    m_areaWritten = true;
}

// The business view's section and, after the first of its subject area, the
// post-cascade section naming its predecessor.
void KvlTagWriter::writeViewSections(const CString& name, const CString (&texts)[7])
{
    m_viewTag = name;
    m_context.logInfoId(kvlMsgBusinessView, {m_subjectAreaTag, m_viewTag});
    copySection(texts[viewText], businessView);
    if (!m_previousView.IsEmpty()) {
        m_context.logInfoId(kvlMsgPostCascade, {m_previousView, m_viewTag});
        copySection(texts[cascadeText], postCascade);
    }
    // Updated last because the cascade section needs both names. Views V1, V2, V3 give the pairs
    // V1-V2 and V2-V3, and an area's OLAP steps continue the same chain after its views.
    m_previousView = m_viewTag;
}

void KvlTagWriter::writeBusinessViews(const CString& area, const CString (&texts)[7])
{
    KvlExportModel& model = m_context.model();
    // OLAP steps of the previous area leave this set, so it is reset before any view is written.
    m_programStep = false;
    while (!m_context.stopped()) {
        const KvlBusinessView* view = model.nextBusinessView();
        if (view == nullptr)
            return;
        // Must come before the view's sections: it sets the subject area tag they log and clears
        // the previous view.
        writeSubjectAreaOnce(area, texts[areaText]);
        m_sql = view->sql;
        m_runModeZero = view->runModeZero != 0;
        writeViewSections(KvlExportText(kvlMsgBusinessViewTag, {area, view->name}), texts);
        writeViewTables(true, texts[inputText]);
        writeViewTables(false, texts[outputText]);
    }
}

void KvlTagWriter::writeViewTables(bool input, const CString& text)
{
    KvlExportModel& model = m_context.model();
    KvlBusinessViewTable entry;
    m_source = input;
    while (!m_context.stopped() && (input ? model.nextInputTable(entry) : model.nextOutputTable(entry))) {
        // A fresh login drops the data source, user and password left from an earlier database; a
        // view's table supplies only the server.
        m_database = KvlDatabaseLogin();
        m_database.server = entry.database;
        m_owner = entry.qualifier;
        m_table = entry.table;
        m_context.logInfoId(input ? kvlMsgInputTable : kvlMsgOutputTable,
                            {m_subjectAreaTag, m_viewTag, m_owner, m_table});
        copySection(text, table);
    }
}

// Writes each OLAP step as a business view of its own, named after its number, followed by its
// program instance. It runs after the area's real views, so the steps come behind them in the
// cascade.
void KvlTagWriter::writeOlapSteps(const CString& area, const CString (&texts)[7])
{
    KvlExportModel& model = m_context.model();
    KvlOlapStepValues step;
    int number = 0;
    while (!m_context.stopped() && model.nextOlapStep(step)) {
        writeSubjectAreaOnce(area, texts[areaText]);
        m_programStep = true;
        // An OLAP step has no SQL; without this the last view's statement would still be in the
        // field.
        m_sql.Empty();
        CString stepNumber;
        stepNumber.Format("%d", ++number);
        const CString name = KvlExportText(kvlMsgOlapStepName, {stepNumber});
        writeViewSections(KvlExportText(kvlMsgBusinessViewTag, {area, name}), texts);
        writeProgramInstance(step, texts[instanceText], texts[parameterText]);
        // The first step works with 1000000, the second with 2000000. Unlike the step number,
        // which restarts at 1 in each area, the base is not reset between areas.
        m_keyBase += 1000000;
    }
}
