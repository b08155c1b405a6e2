/*
 * Defines the class's static name strings by expanding one shared list of macro calls.
 */
#include "KvlSerializeXml.h"

#define KVL_XML_NAME(name) const char* const KvlSerializeXml::k##name = #name;
#define KVL_XML_NAME_TEXT(name, text) const char* const KvlSerializeXml::k##name = text;
#include "KvlXmlNames.inc"
#undef KVL_XML_NAME
#undef KVL_XML_NAME_TEXT
