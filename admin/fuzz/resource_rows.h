// Rows of the resource editor as a user leaves them before a save: profile,
// keyword and value (none: the row is deleted), shared by the seed writers
// of the editor's call fuzzer and of the stand-in's reader of those calls.
#pragma once

namespace kvresources {

struct ResourceRow {
    const char* profile;
    const char* keyword;
    const char* value;  // nullptr: deleted
};

inline constexpr ResourceRow kRows[] = {
    {"KVUSER", "QUERY_TIME_LIMIT", "600"},
    {"KVUSER", "BATCH_RESULTS_LIB", "QGPL"},
    {"KVUSER2", "QUERY_TIME_LIMIT", "600"},
    {"KVUSER2", "BATCH_RESULTS_LIB", "QGPL"},
    {"GRPSALES", "QUERY_TIME_LIMIT", "600"},
    {"GRPSALES", "QUERY_TYPES_ALLOWED", "SELECT,UPDATE"},
    {"PLAIN", "BATCH_JOBD", nullptr},
    {"PLAIN", "BATCH_RESULTS_AUTH", "*EXCLUDE"},
    {"Q#ADMIN", "QUERY_PRIORITY", "5 (normal)"},
};

} // namespace kvresources
