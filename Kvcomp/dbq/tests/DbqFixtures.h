// The generated query-file fixtures: their paths, their descriptions, and
// the check of a document's accessors against a description.
#pragma once

#include "dbq.h"

#include <QJsonArray>
#include <QJsonObject>

#include <string>
#include <vector>

std::string FixturePath(const std::string& name);
QJsonObject FixtureDescription(const std::string& name);
QJsonArray FixtureList(const std::string& name);
std::vector<std::uint8_t> FixtureBytes(const std::string& name);
// Every accessor of the document against the description (gtest failures).
void ExpectDocumentAsDescribed(DBQHANDLE document, const QJsonObject& description);
