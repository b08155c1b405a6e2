#include "DulCaseText.h"

namespace {

const char kLineBreak[] = "\r\n";

CString Tabs(int count)
{
    return count > 0 ? CString('\t', count) : CString();
}

// Whether position `at` of the text lies inside a string literal.
bool InsideLiteral(const CString& text, int at)
{
    int count = 0;
    return IsQuoted(text.Left(at), count);
}

// Copies the text, handing every character outside string literals to
// `outside` (which appends what it wants) and copying the others.
template <typename Outside>
DulString RewriteOutsideLiterals(const DulString& text, Outside outside)
{
    DulString out;
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '\'') {
            count += i > 0 && text[i - 1] == '\\' ? 2 : 1;
            out += c;
        } else if (count % 2 == 1) {
            out += c;
        } else {
            outside(out, text, i);
        }
    }
    return out;
}

} // namespace

bool IsQuoted(DulString text, int& count)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '\'')
            count += i > 0 && text[i - 1] == '\\' ? 2 : 1;
    }
    return count % 2 == 1;
}

void AddSpaceToCharacter(DulString& text, char c)
{
    text = RewriteOutsideLiterals(text, [c](DulString& out, const DulString& in, int i) {
        if (in[i] != c) {
            out += in[i];
            return;
        }
        if (out.IsEmpty() || out[out.GetLength() - 1] != ' ')
            out += ' ';
        out += c;
        if (i + 1 == in.GetLength() || in[i + 1] != ' ')
            out += ' ';
    });
}

void RemoveSpaceFromCharacter(DulString& text, char c)
{
    text = RewriteOutsideLiterals(text, [c](DulString& out, const DulString& in, int i) {
        if (in[i] == c && !out.IsEmpty() && out[out.GetLength() - 1] == ' ')
            out.Delete(out.GetLength() - 1);
        out += in[i];
    });
}

namespace {

// Line breaks and tabs outside literals are the old layout; one that
// separates two words leaves a blank, so the words stay apart.
DulString WithoutLayout(const DulString& text)
{
    return RewriteOutsideLiterals(text, [](DulString& out, const DulString& in, int i) {
        if (in[i] != '\t' && in[i] != '\r' && in[i] != '\n')
            out += in[i];
        else if (!out.IsEmpty() && out[out.GetLength() - 1] != ' ')
            out += ' ';
    });
}

// The first occurrence of the keyword outside literals, when it starts the
// text or follows a blank; else -1.
int FindLeadingKeyword(const CString& text, const char* keyword)
{
    for (int at = text.Find(keyword); at >= 0; at = text.Find(keyword, at + 1)) {
        if (!InsideLiteral(text, at))
            return at == 0 || text[at - 1] == ' ' ? at : -1;
    }
    return -1;
}

// Walks the words after the first CASE, breaking lines in front of WHEN,
// ELSE, END and nested CASE words.
class CaseLayout {
public:
    explicit CaseLayout(CString& text) : fText(text) {}
    void Run(int start, int length);

private:
    bool NextWord(int& start, int& length) const;
    bool Handle(int start, int length);
    bool InsideLiteralAt(int at);
    void EndCase(int start);
    void BreakBefore(int start, const CString& indent);

    CString& fText;
    // Apostrophes counted so far, up to fScanned: words are visited left to
    // right, so each character is counted once however deep the nesting.
    int fQuotes = 0;
    int fScanned = 0;
    int fPosition = 0;
    int fDepth = 0;
    CString fIndent;
    bool fFinished = false;
};

void CaseLayout::Run(int start, int length)
{
    fPosition = start + length;
    Handle(start, length);
    while (!fFinished) {
        int next = 0;
        int size = 0;
        if (NextWord(next, size)) {
            fPosition = next + size;
            Handle(next, size);
            continue;
        }
        // The last word has no blank after it: only a closing END counts.
        if (fDepth == 0 || fText.GetLength() < 3)
            return;
        fPosition = fText.GetLength();
        if (fText.Right(3).CompareNoCase("END") != 0 || !Handle(fText.GetLength() - 3, 3))
            return;
    }
}

bool CaseLayout::NextWord(int& start, int& length) const
{
    start = fPosition;
    while (start < fText.GetLength() && fText[start] == ' ')
        ++start;
    const int blank = fText.Find(' ', start);
    if (start >= fText.GetLength() || blank < 0)
        return false;
    length = blank - start;
    return true;
}

// Lays out one word; false when it is no keyword in effect here.
bool CaseLayout::Handle(int start, int length)
{
    CString word = fText.Mid(start, length);
    word.MakeUpper();
    const bool keyword = word == "CASE" || word == "WHEN" || word == "THEN" || word == "ELSE" ||
                         (word == "END" && fDepth > 0);
    if (!keyword || InsideLiteralAt(start))
        return false;
    for (int i = 0; i < length; ++i)
        fText.SetAt(start + i, word[i]);
    if (word == "CASE") {
        fIndent = Tabs(fDepth);
        if (fDepth++ > 0)
            BreakBefore(start, fIndent);
    } else if (word == "WHEN" || word == "ELSE") {
        BreakBefore(start, fIndent + '\t');
    } else if (word == "END") {
        EndCase(start);
    }
    return true;
}

// Same rule as IsQuoted over the text before `at`.
bool CaseLayout::InsideLiteralAt(int at)
{
    for (; fScanned < at; ++fScanned) {
        if (fText[fScanned] == '\'')
            fQuotes += fScanned > 0 && fText[fScanned - 1] == '\\' ? 2 : 1;
    }
    return fQuotes % 2 == 1;
}

void CaseLayout::EndCase(int start)
{
    --fDepth;
    BreakBefore(start, fIndent);
    fIndent = Tabs(fDepth > 1 ? fDepth - 1 : 0);
    if (fDepth == 0 && fPosition >= fText.GetLength())
        fFinished = true;
}

void CaseLayout::BreakBefore(int start, const CString& indent)
{
    const CString inserted = CString(kLineBreak) + indent;
    fText.Insert(start, inserted);
    fPosition += inserted.GetLength();
    // The break holds no apostrophe; what was counted moved along with it.
    if (fScanned > start)
        fScanned += inserted.GetLength();
}

} // namespace

void FormatCaseStatement(CString& text)
{
    DulString work = WithoutLayout(DulString(text));
    AddSpaceToCharacter(work, ',');
    AddSpaceToCharacter(work, '(');
    const int lower = FindLeadingKeyword(work, "case");
    const int upper = FindLeadingKeyword(work, "CASE");
    if (lower < 0 && upper < 0)
        return;
    const int start = lower < 0 ? upper : (upper < 0 ? lower : (lower < upper ? lower : upper));
    CString& layout = work;
    CaseLayout(layout).Run(start, 4);
    RemoveSpaceFromCharacter(work, ',');
    text = work;
}
