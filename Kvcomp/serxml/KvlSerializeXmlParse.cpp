// Reading a document back: expat builds the tree while the CRC of the raw
// bytes, from the root's "<" on, is computed in the same pass.
#include "KvlSerializeXml.h"

#include "KvlCRCMgr.h"
#include "KvlCharsetConversions.h"

#include <expat.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr unsigned int kChunkSize = 16382;

struct ParserFree
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ParserHolder = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree>;

struct ParseState
{
    XML_Parser parser;
    IDOMNode* current;
    // Set when the file was refused; the parser may still report an event.
    bool refused = false;
};

// Texts arrive as UTF-8 pieces that need not be terminated. Characters
// beyond U+FFFF, which the three-byte decoder refuses, are kept as they
// came: the parser has checked them, and the local code page is UTF-8.
CString TextToLocal(const XML_Char* utf8, size_t length)
{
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
    local = UTF8toMBCS(utf8);
    if (local.IsEmpty() && *utf8) {
        state.refused = true;
        XML_StopParser(state.parser, XML_FALSE);
        return false;
    }
    return true;
}

void XMLCALL OnStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    ParseState& state = *static_cast<ParseState*>(userData);
    if (state.refused)
        return;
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
    // The parser may hand one text over in several pieces.
    static_cast<IDOMElement*>(state.current)->Normalize();
    state.current = state.current->GetParentNode();
}

void XMLCALL OnCharacterData(void* userData, const XML_Char* text, int length)
{
    ParseState& state = *static_cast<ParseState*>(userData);
    if (state.refused)
        return;
    state.current->AppendChild(
        state.current->GetOwnerDocument()->CreateTextNode(TextToLocal(text, static_cast<size_t>(length))));
}

void XMLCALL OnProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data)
{
    ParseState& state = *static_cast<ParseState*>(userData);
    if (state.refused)
        return;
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
    ParserHolder parser(XML_ParserCreate(nullptr));
    if (!parser)
        AfxThrowMemoryException();
    ParseState state{parser.get(), m_document};
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(parser.get(), OnCharacterData);
    XML_SetProcessingInstructionHandler(parser.get(), OnProcessingInstruction);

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
                      last) == XML_STATUS_ERROR)
            AfxThrowArchiveException(CArchiveException::badIndex, nullptr);

        const unsigned int from = first ? RootStart(buffer.get(), length, wide, bigEndian) : 0;
        crc = crcMgr.UpdateCRC(crc, buffer.get() + from, static_cast<int>(length - from));
        first = false;
        if (last)
            break;
    }
    m_computedCRC = crcMgr.FinishCRC(crc);
}
