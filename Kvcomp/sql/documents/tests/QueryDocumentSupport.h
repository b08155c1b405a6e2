// The owner side of a query document for the tests, placed as the OLAP
// documents place it: the root "Report" with "Queries" and "Elements", the
// type container as the "Types" of a "DBMS" object in "Elements", the
// objects in "Elements" and a "DetailSection" there receiving the layout.
// It also reads documents back from their text.
#pragma once

#include "BuilderTestSupport.h"
#include "KvlDialogAttributes.h"
#include "KvlSerializeSelect.h"

#include <string>

class TestDocumentOwner : public KvlSerializeSelect {
public:
    using KvlSerializeSelect::SetVersion;
    // Writes the statement as the document's query; the document's text.
    std::string Write(DulSelectStatement& statement, const char* body = "", const char* runInBatch = nullptr);
};

// Outcome of reading a document text into a statement.
struct ReadResult {
    bool read = false;
    int archiveCause = -1;   // set when an archive exception ended it
    bool userException = false;
    bool dataSourceChanged = false;
    bool runInBatch = false;
};

ReadResult ReadDocument(const std::string& text, DulSelectStatement& statement, KvlDialogAttributes& attributes,
                        DulDataSourceManager* sources, DulVariableManager* globals, DulVariableManager* locals,
                        const char* version = nullptr);
// The file's text, and the text written to a new file of the test folder.
std::string FileText(const std::string& path);
std::string WriteTestFile(const std::string& name, const std::string& text);
// xmllint's exit status on the file with these arguments ("--noout", or the
// schema check), its output in `output`.
int Xmllint(const std::string& arguments, const std::string& path, std::string& output);
