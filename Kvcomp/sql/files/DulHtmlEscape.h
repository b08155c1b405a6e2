// Escaping of outside text written into an HTML document.
#pragma once

#include <string>

// & first, then < and >; in an attribute value also ".
std::string DulHtmlEscape(const char* text, bool attribute);
// An escaped line that cannot end the comment it stands in.
std::string DulHtmlCommentLine(const char* text);
// A font face that cannot leave its quoted CSS string.
std::string DulCssFontFace(const char* face);
