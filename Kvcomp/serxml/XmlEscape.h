// Escaping of text and attribute values on writing, so that a parser reads
// back exactly the characters that were set.
#pragma once

#include <mfc/CString.h>

#include <string>

// "&" and "<"; a carriage return, which a parser would read as a line feed;
// the ">" of "]]>"; characters beyond U+FFFF as character references; and
// control characters, U+FFFE and U+FFFF, which XML cannot hold in any form,
// as U+FFFD.
void XmlAppendEscapedText(std::string& out, const CString& text);
// As text, plus the double quote and the tab and line feed, which a parser
// would read as blanks.
void XmlAppendEscapedAttribute(std::string& out, const CString& value);
