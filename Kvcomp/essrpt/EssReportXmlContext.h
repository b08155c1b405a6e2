// What one write or read of a report's XML form carries along: the report,
// the collection shared objects go into, and the elements that column
// references point at.
#pragma once

#include "EssbaseReportXml.h"

#include <vector>

struct EssbaseReportXml::Context {
    explicit Context(EssbaseReport& target, IDOMElement* sharedObjects = nullptr)
        : report(target), shared(sharedObjects)
    {
    }

    EssbaseReport& report;
    IDOMElement* shared = nullptr;
    std::vector<IDOMElement*> rowColumns;
    std::vector<IDOMElement*> dataColumns;
    std::vector<IDOMElement*> calculations;
};
