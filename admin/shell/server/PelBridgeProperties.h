#pragma once
// The properties a JDBC bridge server reports for one of its data sources:
// one text of alternating names and values separated by tabs.
#include "PelExport.h"

#include <QString>

#include <utility>
#include <vector>

// The (name, value) rows in order, both trimmed; a last name without its
// value gives no row.
PEL_EXPORT std::vector<std::pair<QString, QString>> PelBridgeProperties(const QString& text);
