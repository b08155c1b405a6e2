// The owner side of a query document for the tests, with its version to
// set, and the reading of documents back from their text.
#pragma once

#include "BuilderTestSupport.h"
#include "KvlDialogAttributes.h"
#include "QueryDocumentWriter.h"

#include <string>

class TestDocumentOwner : public QueryDocumentWriter {
public:
    using KvlSerializeSelect::SetVersion;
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
