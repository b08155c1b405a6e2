// Just enough XML for the stand-in's metadata: whether a document is well
// formed (one root, tags that nest, quoted attributes, known entities, no
// document type), and the byte ranges of the root's child elements.
#pragma once

#include <string>
#include <vector>

namespace kvanalysis {

struct XmlChild {
    std::string name;
    size_t begin = 0, end = 0; // the element's bytes, start tag to end tag
};

struct XmlShape {
    std::string rootName;
    size_t rootOpenEnd = 0;  // just past the root's start tag
    size_t rootCloseBegin = 0; // where the root's end tag starts
    bool rootEmpty = false;  // "<prop/>"
    std::vector<XmlChild> children;
};

// False for anything that is not one well-formed element (with optional
// declaration, comments and processing instructions around it).
bool scanXml(const std::string& text, XmlShape& shape);

// The document with only the root's children named in names, in their order.
std::string keepChildren(const std::string& text, const XmlShape& shape, const std::vector<std::string>& names);

} // namespace kvanalysis
