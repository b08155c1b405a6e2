// Reading a document back: expat builds the tree while the CRC of the raw
// bytes, from the root's "<" on, is computed in the same pass.
#include "KvlSerializeXml.h"

#include "KvlCRCMgr.h"
#include "KvlCharsetConversions.h"
#include "XmlInputBytes.h"

#include <expat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr unsigned int kChunkSize = 16382;

// Limits far above any document of ours, so that a hostile file is refused
// before it costs much memory or time.
constexpr int kMaximumDepth = 1000;
constexpr size_t kMaximumTextBytes = 16u << 20;
// A tag, comment or instruction is held whole until its end arrives, and
// read again with every chunk until then.
constexpr long long kMaximumMarkupBytes = 1 << 20;

const char kRefusedName[] = "name or instruction holds a character beyond U+FFFF";
const char kRefusedDoctype[] =
    "a document type declaration (DTD) is not accepted: no entity is expanded and no outside file read";
const char kRefusedDepth[] = "elements nested deeper than the limit of 1000 levels";
const char kRefusedText[] = "a text longer than the limit of 16 MB";
const char kRefusedMarkup[] = "a tag, comment or instruction longer than the limit of 1 MB";
const char kRefusedNul[] = "a NUL character inside the file";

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

// Line from 1 and column from 0, as the parser counts them.
struct Position
{
    unsigned long line = 0;
    unsigned long column = 0;
};

Position CurrentPosition(XML_Parser parser)
{
    return {static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
            static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser))};
}

struct ParseState
{
    XML_Parser parser;
    IDOMNode* current;
    NameMap names;
    // Character data not yet in the tree: a run of pieces becomes one node.
    std::string text;
    Position textStart{};
    // Elements open around the current node.
    int depth = 0;
    // Why and where the file was refused; the parser may still report an
    // event after the refusal, and moves on from where it was refused.
    const char* refusal = nullptr;
    Position refusedAt{};
};

void Refuse(ParseState& state, const char* cause, Position at)
{
    if (state.refusal)
        return;
    state.refusal = cause;
    state.refusedAt = at;
    XML_StopParser(state.parser, XML_FALSE);
}

void Refuse(ParseState& state, const char* cause)
{
    Refuse(state, cause, CurrentPosition(state.parser));
}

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
        Refuse(state, kRefusedName);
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
    if (state.refusal)
        return;
    if (state.depth == kMaximumDepth)
        return Refuse(state, kRefusedDepth);
    if (XML_GetCurrentByteCount(state.parser) > kMaximumMarkupBytes)
        return Refuse(state, kRefusedMarkup);
    FlushText(state);
    CString tag;
    if (!NameToLocal(state, name, tag))
        return;
    IDOMElement* element = state.current->GetOwnerDocument()->CreateElement(tag);
    state.current->AppendChild(element);
    state.current = element;
    ++state.depth;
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
    if (state.refusal)
        return;
    FlushText(state);
    state.current = state.current->GetParentNode();
    --state.depth;
}

void XMLCALL OnCharacterData(void* userData, const XML_Char* text, int length)
{
    ParseState& state = *static_cast<ParseState*>(userData);
    if (state.refusal)
        return;
    if (state.text.empty())
        state.textStart = CurrentPosition(state.parser);
    if (state.text.size() + static_cast<size_t>(length) > kMaximumTextBytes)
        return Refuse(state, kRefusedText, state.textStart);
    state.text.append(text, static_cast<size_t>(length));
}

void XMLCALL OnProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data)
{
    ParseState& state = *static_cast<ParseState*>(userData);
    if (state.refusal)
        return;
    if (XML_GetCurrentByteCount(state.parser) > kMaximumMarkupBytes)
        return Refuse(state, kRefusedMarkup);
    FlushText(state);
    CString localTarget;
    CString localData;
    if (!NameToLocal(state, target, localTarget) || !NameToLocal(state, data, localData))
        return;
    state.current->AppendChild(
        state.current->GetOwnerDocument()->CreateProcessingInstruction(localTarget, localData));
}

// Stops at the document type declaration, before any entity in it is
// declared or an outside file is asked for.
void XMLCALL OnStartDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    Refuse(*static_cast<ParseState*>(userData), kRefusedDoctype);
}

ParserHolder CreateParser(ParseState& state)
{
    ParserHolder parser(XML_ParserCreate(nullptr));
    if (!parser)
        AfxThrowMemoryException();
    state.parser = parser.get();
    XML_SetUserData(parser.get(), &state);
    XML_SetStartDoctypeDeclHandler(parser.get(), OnStartDoctype);
    XML_SetElementHandler(parser.get(), OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(parser.get(), OnCharacterData);
    XML_SetProcessingInstructionHandler(parser.get(), OnProcessingInstruction);
    return parser;
}

// One pass over the file: the parser takes it chunk by chunk while the CRC
// of the root's bytes is computed.
class FileParse
{
public:
    FileParse(CFile& file, IDOMDocument* document)
        : m_file(file), m_state{nullptr, document, {}, {}}, m_parser(CreateParser(m_state))
    {
    }
    // False when the file was refused; Error() then says where and why.
    bool Run();
    const CString& Error() const { return m_error; }
    unsigned long CRC() const { return KvlCRCMgr::Instance().FinishCRC(m_crc); }

private:
    bool Feed(const unsigned char* bytes, unsigned int length, bool last);
    bool RefuseNul(const unsigned char* bytes, unsigned int before);
    // "line 3, column 7: mismatched tag", from where the parser stands.
    void Describe(const char* cause);
    void Describe(const char* cause, Position at);

    CFile& m_file;
    ParseState m_state;
    ParserHolder m_parser;
    unsigned char m_buffer[kChunkSize];
    bool m_wide = false;
    bool m_bigEndian = false;
    long long m_fed = 0;
    unsigned long m_crc = 0xFFFFFFFFul;
    CString m_error;
};

bool FileParse::Run()
{
    for (bool first = true;; first = false) {
        unsigned int length = m_file.Read(m_buffer, kChunkSize);
        if (first)
            m_wide = IsWideText(m_buffer, length, m_bigEndian);
        bool last = length < kChunkSize;
        // Zeros from the first NUL to the end pad a file after its end; a NUL
        // with anything after it is refused.
        const unsigned int nul = FindNul(m_buffer, length, m_wide);
        if (nul < length) {
            if (!OnlyZerosFollow(m_buffer + nul, length - nul, m_file))
                return RefuseNul(m_buffer, nul);
            length = nul;
            last = true;
        }
        if (!Feed(m_buffer, length, last))
            return false;
        const unsigned int from = first ? RootStart(m_buffer, length, m_wide, m_bigEndian) : 0;
        m_crc = KvlCRCMgr::Instance().UpdateCRC(m_crc, m_buffer + from, static_cast<int>(length - from));
        if (last)
            return true;
    }
}

bool FileParse::Feed(const unsigned char* bytes, unsigned int length, bool last)
{
    XML_Parser parser = m_parser.get();
    if (XML_Parse(parser, reinterpret_cast<const char*>(bytes), static_cast<int>(length), last)
        == XML_STATUS_ERROR) {
        if (m_state.refusal)
            Describe(m_state.refusal, m_state.refusedAt);
        else
            Describe(XML_ErrorString(XML_GetErrorCode(parser)));
        return false;
    }
    m_fed += length;
    // What the parser holds from the start of a token it has not finished.
    const XML_Index start = XML_GetCurrentByteIndex(parser);
    if (!last && start >= 0 && m_fed - start > kMaximumMarkupBytes) {
        Describe(kRefusedMarkup);
        return false;
    }
    return true;
}

// Parses up to the NUL and then the NUL itself, so that the parser stands on
// it; an earlier fault is named instead.
bool FileParse::RefuseNul(const unsigned char* bytes, unsigned int before)
{
    static const unsigned char kZeros[2] = {0, 0};
    if (Feed(bytes, before, false)) {
        XML_Parse(m_parser.get(), reinterpret_cast<const char*>(kZeros), m_wide ? 2 : 1, false);
        Describe(kRefusedNul);
    }
    return false;
}

void FileParse::Describe(const char* cause)
{
    Describe(cause, CurrentPosition(m_parser.get()));
}

void FileParse::Describe(const char* cause, Position at)
{
    m_error.Format("line %lu, column %lu: %s", at.line, at.column, cause);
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
    auto parse = std::make_unique<FileParse>(file, m_document);
    if (!parse->Run()) {
        m_parseError = parse->Error();
        AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
    }
    m_computedCRC = parse->CRC();
}
