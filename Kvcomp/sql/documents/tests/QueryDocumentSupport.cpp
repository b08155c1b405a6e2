/*
 * Reads document texts into statements and reports the outcome as plain values, so a test checks a
 * refusal the same way as a success. ReadDocument stores the text with WriteTestFile, restores it
 * through a TestDocumentOwner and an MFC archive, and sorts the exceptions into a ReadResult. The
 * other helpers read files back and run xmllint on them.
 */
#include "QueryDocumentSupport.h"

#include "EngineOdbcFixture.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CException.h>
#include <mfc/CFile.h>

#include <cstdio>
#include <fstream>
#include <sstream>

ReadResult ReadDocument(const std::string& text, DulSelectStatement& statement, KvlDialogAttributes& attributes,
                        DulDataSourceManager* sources, DulVariableManager* globals, DulVariableManager* locals,
                        const char* version)
{
    ReadResult result;
    const std::string path = WriteTestFile("read.xml", text);
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead))
        return result;
    TestDocumentOwner reader;
    if (version != nullptr)
        reader.SetVersion(version);
    try {
        // Declared inside the try block so that the archive is destroyed before the file it works
        // on, also when RestoreXml throws.
        CArchive ar(&file, CArchive::load);
        reader.RestoreXml(ar, statement, result.dataSourceChanged, result.runInBatch, attributes, sources, globals,
                          locals, nullptr);
        result.read = true;
    } catch (CArchiveException* e) {
        result.archiveCause = e->m_cause;
        e->Delete();
    } catch (CUserException* e) {
        result.userException = true;
        e->Delete();
    }
    return result;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string WriteTestFile(const std::string& name, const std::string& text)
{
    const std::string path = EngineTest::Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Returns -1 when the command cannot be started or does not exit normally. Error output is merged
// into the collected text.
int Xmllint(const std::string& arguments, const std::string& path, std::string& output)
{
    const std::string command = "xmllint " + arguments + " '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[512];
    output.clear();
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
