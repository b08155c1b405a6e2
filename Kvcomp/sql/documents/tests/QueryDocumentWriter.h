// The owner side of a query document for tests, placed as the query
// program's documents place it: the root "Report" with "Queries" and
// "Elements", the type container as the "Types" of a "DBMS" object in
// "Elements", and a "DetailSection" there receiving the layout.
#pragma once

#include "KvlSerializeSelect.h"

#include <string>

class QueryDocumentWriter : public KvlSerializeSelect {
public:
    // Writes the statement as the document's one query; the document's text.
    std::string Write(DulSelectStatement& statement, const char* body = "", const char* runInBatch = nullptr)
    {
        IDOMElement *root = nullptr, *queries = nullptr, *elements = nullptr, *dbms = nullptr, *types = nullptr,
                    *section = nullptr, *query = nullptr;
        CreateObject(DOMDocument(), root, kReport);
        if (runInBatch != nullptr)
            SetProperty(root, kRunInBatch, runInBatch);
        CreateCollection(root, queries, kQueries);
        CreateCollection(root, elements, kElements);
        CreateObject(elements, dbms, kDBMS);
        CreateCollection(dbms, types, kTypes);
        CreateObject(elements, section, kDetailSection);
        SetTypeContainer(types);
        SetObjectContainer(elements);
        AddQuery(queries, query, section, statement, body, 20, 16);
        return static_cast<const char*>(GetDocumentXml());
    }
};
