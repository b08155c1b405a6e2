/*
 * Checks a document in one forward pass and notes where the root and its direct children lie, so
 * that children can later be cut out by byte range without building a tree. scanXml runs a
 * Scanner, whose position and stack of open names are shared by its methods; each one consumes its
 * piece of markup or text and returns false to end the scan. keepChildren then works from the
 * offsets alone, so it needs the same text the shape was scanned from.
 */
#include "xmlscan.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kvanalysis {

namespace {

// Bytes above 0x7F count as name characters, so UTF-8 names are taken whole.
bool isNameChar(char c)
{
    return c != '\0' && std::strchr(" \t\r\n/>=<\"'&", c) == nullptr;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Good for one run: the position only moves forward and nothing resets it. The text and shape are
// held by reference and must outlive the scanner.
class Scanner {
public:
    Scanner(const std::string& text, XmlShape& shape) : text_(text), shape_(shape) {}
    bool run();

private:
    bool markup();
    bool skipPast(const char* end);
    bool startTag();
    bool endTag();
    bool attributes(bool& empty);
    bool textUntilTag();
    bool entity();
    std::string name();
    void opened(const std::string& name, size_t begin, bool empty);
    void closed(size_t end);

    const std::string& text_;
    XmlShape& shape_;
    size_t at_ = 0;
    // Names of the elements still open, innermost last; its size is the current depth.
    std::vector<std::string> open_;
    // Stays true once the root has closed, which is how a second root is told from the first.
    bool rootSeen_ = false;
};

bool Scanner::run()
{
    while (at_ < text_.size()) {
        if (text_[at_] == '<') {
            if (!markup())
                return false;
        } else if (!open_.empty()) {
            if (!textUntilTag())
                return false;
        } else if (!isSpace(text_[at_++])) {
            return false; // text outside the root
        }
    }
    // A text with no element at all, even an empty one, fails here, as does one that ends inside
    // an element.
    return rootSeen_ && open_.empty();
}

bool Scanner::markup()
{
    if (text_.compare(at_, 4, "<!--") == 0)
        return skipPast("-->");
    if (text_.compare(at_, 2, "<?") == 0)
        return skipPast("?>");
    // This and the comment test must come before the plain "<!" test, which would refuse both.
    // CDATA is character data, so it is allowed only inside an element.
    if (text_.compare(at_, 9, "<![CDATA[") == 0)
        return !open_.empty() && skipPast("]]>");
    if (text_.compare(at_, 2, "<!") == 0)
        return false; // no document types: no entities of a document's own
    if (text_.compare(at_, 2, "</") == 0)
        return endTag();
    return startTag();
}

bool Scanner::skipPast(const char* end)
{
    const size_t found = text_.find(end, at_);
    if (found == std::string::npos)
        return false;
    at_ = found + std::strlen(end);
    return true;
}

std::string Scanner::name()
{
    const size_t begin = at_;
    while (at_ < text_.size() && isNameChar(text_[at_]))
        ++at_;
    return text_.substr(begin, at_ - begin);
}

bool Scanner::startTag()
{
    const size_t begin = at_++;
    const std::string tag = name();
    if (tag.empty() || (open_.empty() && rootSeen_))
        return false;
    bool empty = false;
    if (!attributes(empty))
        return false;
    // Must follow attributes, which leaves at_ just past the ">"; opened records that position as
    // the end of the tag.
    opened(tag, begin, empty);
    return true;
}

bool Scanner::attributes(bool& empty)
{
    for (;;) {
        while (at_ < text_.size() && isSpace(text_[at_]))
            ++at_;
        if (at_ >= text_.size())
            return false;
        if (text_[at_] == '>' || text_.compare(at_, 2, "/>") == 0) {
            empty = text_[at_] == '/';
            at_ += empty ? 2 : 1;
            return true;
        }
        // The tests run left to right, each bounds check ahead of the read it guards, and at_
        // steps over the equals sign on the way.
        if (name().empty() || at_ >= text_.size() || text_[at_++] != '=' || at_ >= text_.size())
            return false;
        const char quote = text_[at_++];
        if (quote != '"' && quote != '\'')
            return false;
        while (at_ < text_.size() && text_[at_] != quote) {
            if (text_[at_] == '<' || (text_[at_] == '&' && !entity()))
                return false;
            if (text_[at_] != '&')
                ++at_;
        }
        if (at_++ >= text_.size())
            return false;
    }
}

bool Scanner::endTag()
{
    at_ += 2;
    const std::string tag = name();
    while (at_ < text_.size() && isSpace(text_[at_]))
        ++at_;
    if (open_.empty() || tag != open_.back() || at_ >= text_.size() || text_[at_] != '>')
        return false;
    // A name can hold neither "<" nor "/", so the nearest "</" backwards is the start of this very
    // tag.
    const size_t tagBegin = text_.rfind("</", at_);
    ++at_;
    if (open_.size() == 1)
        shape_.rootCloseBegin = tagBegin;
    // Popped before closed is called, because closed expects the depth outside the element that
    // just ended.
    open_.pop_back();
    closed(at_);
    return true;
}

bool Scanner::textUntilTag()
{
    while (at_ < text_.size() && text_[at_] != '<') {
        if (text_[at_] == '&') {
            if (!entity())
                return false;
        } else {
            ++at_;
        }
    }
    return true;
}

// One of the five named entities or a character reference; at_ moves past it.
bool Scanner::entity()
{
    const size_t end = text_.find(';', at_);
    // The semicolon may be at most 10 bytes after the ampersand. "&#x10FFFF;" has it at 9 and
    // fits; a stray ampersand in long text is refused.
    if (end == std::string::npos || end - at_ > 10)
        return false;
    const std::string body = text_.substr(at_ + 1, end - at_ - 1);
    static const char* const kNamed[] = {"amp", "lt", "gt", "quot", "apos"};
    bool known = std::find_if(std::begin(kNamed), std::end(kNamed), [&](const char* n) { return body == n; }) !=
                 std::end(kNamed);
    if (!known && body.size() > 1 && body[0] == '#') {
        const bool hex = body[1] == 'x';
        const std::string digits = body.substr(hex ? 2 : 1);
        // "#x41" is tested as hex digits "41" and "#65" as decimal "65"; "#x" leaves no digits and
        // is refused.
        known = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
            return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
    }
    at_ = end + 1;
    return known;
}

void Scanner::opened(const std::string& tag, size_t begin, bool empty)
{
    if (open_.empty()) {
        rootSeen_ = true;
        shape_.rootName = tag;
        shape_.rootOpenEnd = at_;
        shape_.rootEmpty = empty;
        // Final for an empty root, which has no end tag; otherwise endTag overwrites it.
        shape_.rootCloseBegin = at_;
        if (!empty)
            open_.push_back(tag);
        return;
    }
    // Depth 1 before the push means a direct child of the root. In "<a><b/><c>x</c></a>", b gets 3
    // to 7 at once, while c begins at 7 with end 0, marking it as still open until closed sets 15.
    if (open_.size() == 1)
        shape_.children.push_back({tag, begin, empty ? at_ : 0});
    if (!empty)
        open_.push_back(tag);
}

void Scanner::closed(size_t end)
{
    // Deeper elements leave more than one name open and the root leaves none, so neither touches a
    // child's end.
    if (open_.size() == 1 && !shape_.children.empty() && shape_.children.back().end == 0)
        shape_.children.back().end = end;
}

} // namespace

bool scanXml(const std::string& text, XmlShape& shape)
{
    // Clears results of an earlier scan. After a false return the shape may be partly filled, with
    // ends still 0, and must not be used for cutting.
    shape = XmlShape{};
    return Scanner(text, shape).run();
}

std::string keepChildren(const std::string& text, const XmlShape& shape, const std::vector<std::string>& names)
{
    if (shape.rootEmpty)
        return text;
    std::string kept = text.substr(0, shape.rootOpenEnd);
    // Children follow document order whatever the order of names, and repeated ones are all kept.
    // Text and comments between children are dropped. Keeping "c" from "<a><b/><c>x</c></a>" gives
    // "<a><c>x</c></a>".
    for (const XmlChild& child : shape.children)
        if (std::find(names.begin(), names.end(), child.name) != names.end())
            kept += text.substr(child.begin, child.end - child.begin);
    return kept + text.substr(shape.rootCloseBegin);
}

} // namespace kvanalysis
