// Reading a document back: expat builds the tree while the CRC of the raw
// bytes, from the root's "<" on, is computed in the same pass.
#include "KvlSerializeXml.h"

#include "KvlCRCMgr.h"
#include "KvlCharsetConversions.h"

// The library is built with DTD support; this shows its entity limits.
#define XML_DTD 1
#include <expat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr unsigned int kChunkSize = 16382;
constexpr float kMaximumAmplification = 100.0f;
constexpr unsigned long long kAmplificationThreshold = 1ull << 20;
const char kRefusedName[] = "name or instruction holds a character beyond U+FFFF";

struct ParserFree
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ParserHolder = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree>;

// Names as read, by their UTF-8 text: each element or attribute of a name
// shares one buffer.
struct NameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using NameMap = std::unordered_map<std::string, CString, NameHash, std::equal_to<>>;

struct ParseState
{
    XML_Parser parser;
    IDOMNode* current;
    NameMap names;
    // Character data not yet in the tree: a run of pieces becomes one node.
    std::string text;
    // Set when the file was refused; the parser may still report an event.
    bool refused = false;
};

bool IsAscii(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// Texts arrive as UTF-8 pieces that need not be terminated. Characters
// beyond U+FFFF, which the three-byte decoder refuses, are kept as they
// came: the parser has checked them, and the local code page is UTF-8.
CString TextToLocal(const XML_Char* utf8, size_t length)
{
    if (IsAscii(utf8, length))
        return CString(utf8, static_cast<int>(length));
    const std::string piece(utf8, length);
    const CString local = UTF8toMBCS(piece.c_str());
    return local.IsEmpty() ? CString(piece.data(), static_cast<int>(piece.size())) : local;
}

CString TextToLocal(const XML_Char* utf8)
{
    return TextToLocal(utf8, std::strlen(utf8));
}

// Names and instructions cannot be written back with such characters (no
// character reference may stand there), so a file holding them is refused.
bool NameToLocal(ParseState& state, const XML_Char* utf8, CString& local)
{
    const std::string_view name(utf8);
    const auto known = state.names.find(name);
    if (known != state.names.end()) {
        local = known->second;
        return true;
    }
    local = IsAscii(utf8, name.size()) ? CString(utf8) : UTF8toMBCS(utf8);
    if (local.IsEmpty() && *utf8) {
        state.refused = true;
        XML_StopParser(state.parser, XML_FALSE);
        return false;
    }
    state.names.emplace(name, local);
    return true;
}

// Ends the run of character data before any other node.
void FlushText(ParseState& state)
{
    if (state.text.empty())
        return;
    state.current->AppendChild(
        state.current->GetOwnerDocument()->CreateTextNode(TextToLocal(state.text.data(), state.text.size())));
    state.text.clear();
}

void XMLCALL OnStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    ParseState& state = *static_cast<ParseState*>(userData);
    if (state.refused)
        return;
    FlushText(state);
    CString tag;
    if (!NameToLocal(state, name, tag))
        return;
    IDOMElement* element = state.current->GetOwnerDocument()->CreateElement(tag);
    state.current->AppendChild(element);
    state.current = element;
    for (int i = 0; attributes[i] && attributes[i + 1]; i += 2) {
        CString attribute;
        if (!NameToLocal(state, attributes[i], attribute))
            return;
        element->SetAttribute(attribute, TextToLocal(attributes[i + 1]));
    }
}

void XMLCALL OnEndElement(void* userData, const XML_Char*)
{
    ParseState& state = *static_cast<ParseState*>(userData);
    if (state.refused)
        return;
    FlushText(state);
    state.current = state.current->GetParentNode();
}

void XMLCALL OnCharacterData(void* userData, const XML_Char* text, int length)
{
    ParseState& state = *static_cast<ParseState*>(userData);
    if (!state.refused)
        state.text.append(text, static_cast<size_t>(length));
}

void XMLCALL OnProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data)
{
    ParseState& state = *static_cast<ParseState*>(userData);
    if (state.refused)
        return;
    FlushText(state);
    CString localTarget;
    CString localData;
    if (!NameToLocal(state, target, localTarget) || !NameToLocal(state, data, localData))
        return;
    state.current->AppendChild(
        state.current->GetOwnerDocument()->CreateProcessingInstruction(localTarget, localData));
}

// "<?" in UTF-16 of either byte order, with or without a byte-order mark.
bool IsWideText(const unsigned char* b, unsigned int n, bool& bigEndian)
{
    auto startsWith = [&](const char* pattern, unsigned int size) {
        return n >= size && std::memcmp(b, pattern, size) == 0;
    };
    if (startsWith("\xFF\xFE\x3C\x00\x3F\x00", 6) || startsWith("\x3C\x00\x3F\x00", 4)) {
        bigEndian = false;
        return true;
    }
    if (startsWith("\xFE\xFF\x00\x3C\x00\x3F", 6) || startsWith("\x00\x3C\x00\x3F", 4)) {
        bigEndian = true;
        return true;
    }
    return false;
}

unsigned int CutAtNul(const unsigned char* b, unsigned int n, bool wide)
{
    if (!wide) {
        const void* nul = std::memchr(b, 0, n);
        return nul ? static_cast<unsigned int>(static_cast<const unsigned char*>(nul) - b) : n;
    }
    for (unsigned int i = 0; i + 1 < n; i += 2) {
        if (b[i] == 0 && b[i + 1] == 0)
            return i;
    }
    return n;
}

// Offset of the first "<" that does not open a "<?"; n when there is none.
unsigned int RootStart(const unsigned char* b, unsigned int n, bool wide, bool bigEndian)
{
    if (!wide) {
        for (unsigned int i = 0; i < n; ++i) {
            if (b[i] == '<' && (i + 1 >= n || b[i + 1] != '?'))
                return i;
        }
        return n;
    }
    auto unit = [&](unsigned int i) {
        return bigEndian ? (b[i] << 8 | b[i + 1]) : (b[i + 1] << 8 | b[i]);
    };
    for (unsigned int i = 0; i + 1 < n; i += 2) {
        if (unit(i) == '<' && (i + 3 >= n || unit(i + 2) != '?'))
            return i;
    }
    return n;
}

ParserHolder CreateParser(ParseState& state)
{
    ParserHolder parser(XML_ParserCreate(nullptr));
    if (!parser)
        AfxThrowMemoryException();
    state.parser = parser.get();
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(parser.get(), OnCharacterData);
    XML_SetProcessingInstructionHandler(parser.get(), OnProcessingInstruction);
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4)
    // Entities that expand to far more than the file holds (the "billion
    // laughs") are refused early; plain documents expand to nothing.
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), kMaximumAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(), kAmplificationThreshold);
#endif
    return parser;
}

// "line 3, column 7: mismatched tag", from where the parser stopped.
CString DescribeError(XML_Parser parser, bool refused)
{
    CString text;
    text.Format("line %lu, column %lu: %s", static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser)),
                refused ? kRefusedName : XML_ErrorString(XML_GetErrorCode(parser)));
    return text;
}

} // namespace

bool KvlSerializeXml::LoadXmlParser()
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return false;
    XML_ParserFree(parser);
    return true;
}

void KvlSerializeXml::ParseXml(CArchive& ar)
{
    // Any bytes the archive has read ahead go back to the file first.
    ar.Flush();
    ParseXml(*ar.GetFile());
}

void KvlSerializeXml::ParseXml(CFile& file)
{
    m_parseError.Empty();
    ParseState state{nullptr, m_document, {}, {}};
    ParserHolder parser = CreateParser(state);
    const KvlCRCMgr& crcMgr = KvlCRCMgr::Instance();
    unsigned long crc = 0xFFFFFFFFul;
    auto buffer = std::make_unique<unsigned char[]>(kChunkSize + 2);
    bool first = true;
    bool wide = false;
    bool bigEndian = false;
    for (;;) {
        unsigned int length = file.Read(buffer.get(), kChunkSize);
        if (first)
            wide = IsWideText(buffer.get(), length, bigEndian);
        length = CutAtNul(buffer.get(), length, wide);
        const bool last = length < kChunkSize;

        if (XML_Parse(parser.get(), reinterpret_cast<const char*>(buffer.get()), static_cast<int>(length),
                      last) == XML_STATUS_ERROR) {
            m_parseError = DescribeError(parser.get(), state.refused);
            AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
        }
        const unsigned int from = first ? RootStart(buffer.get(), length, wide, bigEndian) : 0;
        crc = crcMgr.UpdateCRC(crc, buffer.get() + from, static_cast<int>(length - from));
        first = false;
        if (last)
            break;
    }
    m_computedCRC = crcMgr.FinishCRC(crc);
}
