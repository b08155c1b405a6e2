// Messages of the SQL objects' literal and function checks: conversions of
// date and time literals, edit masks, literals out of context and NULL.
#include "KvResourceTable.h"

#include <iterator>

static const KvResString strings[] = {
    {22033, "Data conversion failed: target data container full"},
    {22034, "Data conversion truncation error"},
    {22035, "Data conversion general error"},
    {22036, "Data conversion unspecified error"},
    {22037, "Literal validation unspecified error"},
    {22038, "Literal validation format error"},
    {22039, "Literal validation value error"},
    {22040, "Literal validation truncation error"},
    {22041, "Edit mask creation format error"},
    {22042, "Edit mask creation memory error"},
    {22043, "Edit mask creation type error"},
    {22044, "Function and argument data types do not match"},
    {22045, "String literal not valid in context"},
    {22049, "Date wrapper and argument length do not match."},
    {22293, "Keyword NULL is not allowed in this context: \n%1"},
};

extern const KvResourcePart kvLiteralTexts;
const KvResourcePart kvLiteralTexts = {
    .strings = strings,
    .stringCount = static_cast<int>(std::size(strings)),
};
