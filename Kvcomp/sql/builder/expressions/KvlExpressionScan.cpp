// KvlExpressionBuilder: the text services: the placeholder an insertion
// selects, an entry's bare name, the word help looks up, and the DATE form
// of a date-edited column.
#include "KvlExpressionBuilder.h"

#include "BuilderTexts.h"
#include "DulCatalogInfo.h"
#include "DulDataSource.h"
#include "DulMessageBox.h"
#include "DulParserMessages.h"
#include "DulProfileInfo.h"
#include "DulProfileName.h"
#include "DulSqlObject.h"

#include <DulString.h>
#include <KvProfile.h>
#include <KvQtString.h>
#include <KvWnd.h>

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextCursor>

#include <algorithm>
#include <cstring>

namespace {

// Finds where an inserted function or column wants its next argument, and does the text work
// around it: function names, the word under the caret, DATE wrapping and the check of a finished
// text. InsertText puts a text over the saved selection and has GetExpressionSelectionRange pick
// the next placeholder, so that a following insertion replaces it. The edit counts in UTF-16 units
// while the scanning counts UTF-8 bytes, so positions are converted on the way in and out.
// TrackEditFocus keeps the selection over a change of focus, and a negative end stands for the end
// of the text.
const unsigned kUnusableCharacter = 18094;

// The date formats the DATE form's grammar takes as its second argument.
const char* const kDateFormats[] = {"YYMMDD",   "YYDDMM", "DDMMYY",   "MMDDYY", "CYYDDD",   "CYYMMDD",  "YYDDD",
                                    "YYYYDDD",  "EXCELSRL", "HYF",    "YYYYMMDD", "YYYYDDMM", "MMDDYYYY", "DDMMYYYY"};
// Indexed by precision minus 5, so the order matters: 5 gives EXCELSRL, 6 YYMMDD, 7 CYYMMDD and 8
// YYYYMMDD.
const char* const kDefaultDateFormats[] = {"EXCELSRL", "YYMMDD", "CYYMMDD", "YYYYMMDD"};

// Case is ignored, so a profile value such as yymmdd passes and is used in its own spelling.
bool IsDateFormat(const CString& text)
{
    return std::any_of(std::begin(kDateFormats), std::end(kDateFormats),
                       [&](const char* format) { return text.CompareNoCase(format) == 0; });
}

// The smaller of two Find results, where a negative one means not found: -1 and 7 give 7, and two
// misses stay negative.
int Earliest(int a, int b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

// Fixed ASCII ranges keep the result independent of the locale, and no byte of a multi-byte UTF-8
// character matches.
bool IsWordByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The bytes a UTF-8 character starting with c takes (1 for a stray byte).
int CharacterLength(unsigned char c)
{
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    if (c >= 0xE0)
        return c <= 0xEF ? 3 : 1;
    if (c >= 0xC2)
        return 2;
    return 1;
}

// Positions of the edit (UTF-16 units) and of its text as bytes.
int BytesBefore(const QString& text, int position)
{
    return static_cast<int>(text.left(std::clamp(position, 0, static_cast<int>(text.size()))).toUtf8().size());
}

} // namespace

// Positions are byte offsets. The search starts at start, and the end passed in is never read.
// With a comma as separator, "Substr( a, b )" from 0 finds the parenthesis at 6 and the comma at
// 9, which gives the range 8 to 9, the "a". A range that comes back empty is a plain caret
// position.
void KvlExpressionBuilder::GetExpressionSelectionRange(const DulString& expression, int& start, int& end)
{
    const CString& text = expression;
    const CString& separators = DulProfileInfo::ListSeparator();
    const char sep = separators.IsEmpty() ? ',' : separators[0];
    const int len = text.GetLength();
    start = std::clamp(start, 0, len);
    for (;;) {
        const CString rest = text.Mid(start);
        const int open = rest.Find('(');
        // A closing parenthesis opens an argument only when neither an opening one nor a separator
        // is left.
        int p = open >= 0 ? Earliest(open, rest.Find(sep)) : rest.Find(sep);
        if (p < 0)
            p = rest.Find(')');
        CString examined = rest;
        if (p >= 0) {
            const CString after = rest.Mid(p + 1);
            const int q = Earliest(Earliest(after.Find('('), after.Find(sep)), after.Find(')'));
            if (q >= 0) {
                // The 2 steps over the delimiter and the blank expected after it. In "Now()" no
                // blank follows, so the caret lands at 5, behind the closing parenthesis.
                start = start + p + 2;
                end = start;
                if (q >= 1)
                    end = start + q - 1;
            } else {
                start = end = len;
            }
            examined = after;
        } else {
            start = end = len;
        }
        // The keyword and its blank are kept: in "COUNT( DISTINCT x )" the start moves from 7 to
        // 16, the "x". For "COUNT(*)" there is nothing to replace, and the start of 10 is cut back
        // to the length 8.
        if (examined.Left(9) == " DISTINCT") {
            start += 9;
        } else if (examined.Find("*)") >= 0) {
            start += 3;
            end = start;
        }
        // The selection never leaves the text.
        start = std::min(start, len);
        end = std::clamp(end, start, len);
        if (end <= start)
            return;
        CString word = text.Mid(start, end - start);
        word.Remove('\r');
        word.Remove('\n');
        word.Remove('\t');
        word.TrimLeft(' ');
        word.TrimRight(' ');
        // A keyword is no placeholder, so the search goes on behind it. The word is not empty
        // here, so start grows with each round and the loop ends.
        if (word.IsEmpty() || !DulSqlObject::IsKeyWord(word, word.GetLength(), 27))
            return;
        start = end = std::min(start + word.GetLength(), len);
    }
}

// Replaces a list entry by its bare name: what stands before the first tab is dropped, then one
// leading line break and blanks, and the rest is cut at the first parenthesis or line break. "x",
// a tab and "Substr( a )" become "Substr".
void KvlExpressionBuilder::ParseFunctionName(DulString& entry)
{
    CString name = entry;
    if (const int tab = name.Find('\t'); tab >= 0)
        name = name.Mid(tab + 1);
    if (name.Left(2) == "\r\n")
        name = name.Mid(2);
    name.TrimLeft(' ');
    int stop = name.GetLength();
    for (const char delimiter : {'(', '\r', '\n'})
        if (const int at = name.Find(delimiter); at >= 0)
            stop = std::min(stop, at);
    name = name.Left(stop);
    name.TrimRight(' ');
    entry = DulString(name);
}

// A run of letters and digits is the word once it ends after the caret;
// runs that end at or before it are passed over. Characters beyond ASCII
// end a run and are stepped over whole.
CString KvlExpressionBuilder::KeyWordAt(const CString& text, int caret)
{
    const int len = text.GetLength();
    int run = -1;
    for (int i = 0; i < len;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsWordByte(c)) {
            if (run < 0)
                run = i;
            ++i;
            continue;
        }
        if (run >= 0) {
            // In "ab cd" caret 1 gives "ab", but caret 2 gives "cd", because the first run ends at
            // 2 and not after it.
            if (i > caret)
                return text.Mid(run, i - run);
            run = -1;
        }
        // The limit keeps a character cut off at the end of the text from carrying the index past
        // it.
        i += std::min(CharacterLength(c), len - i);
    }
    // A run that reaches the end of the text is taken wherever the caret stands, so a caret behind
    // the last word still finds it.
    return run >= 0 ? text.Mid(run) : CString();
}

// A selection wins over the word at the caret. A widget that is neither kind of edit, or a null
// one, gives an empty word.
void KvlExpressionBuilder::GetKeyWordFromEdit(const QWidget* edit, DulString& word)
{
    QString text, selected;
    int caret = 0;
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(edit)) {
        const QTextCursor cursor = plain->textCursor();
        text = plain->toPlainText();
        // A text cursor reports line breaks in a selection as paragraph separators, so they are
        // turned back into newlines.
        selected = cursor.selectedText().replace(QChar::ParagraphSeparator, '\n');
        caret = cursor.position();
    } else if (const auto* line = qobject_cast<const QLineEdit*>(edit)) {
        text = line->text();
        selected = line->selectedText();
        caret = line->cursorPosition();
    }
    CString found;
    if (!selected.isEmpty()) {
        found = KvToCString(selected);
        found.TrimLeft(' ');
        found.TrimRight(' ');
    } else {
        found = KeyWordAt(KvToCString(text), BytesBefore(text, caret));
    }
    word = DulString(found);
}

CString KvlExpressionBuilder::ChangeProfile(CString name)
{
    // The leading colons reach the global function; without them the member would call itself
    // without end.
    return ::ChangeProfile(name);
}

void KvlExpressionBuilder::RestoreProfile(CString name)
{
    ::RestoreProfile(name);
}

// A value of the profile that is no format keyword would go into the SQL
// text as it stands; the precision's default takes its place.
CString KvlExpressionBuilder::DateFormatFor(int precision)
{
    if (precision < 5 || precision > 8)
        return CString();
    // The value is read from the Global profile, so the previous one has to be restored before any
    // return. Precision 6 reads the key Date6.
    const CString previous = ChangeProfile("Global");
    const QString value = KvProfile::GetString("Default Date Formats", QString("Date%1").arg(precision), QString());
    RestoreProfile(previous);
    const CString format = KvToCString(value.trimmed());
    return IsDateFormat(format) ? format : CString(kDefaultDateFormats[precision - 5]);
}

// Returns TRUE only when column was rewritten, for instance from COL to "Date( COL, YYMMDD )"; on
// FALSE it is untouched. Only a column whose edit code is Y and whose precision leads to a format
// qualifies.
BOOL KvlExpressionBuilder::MakeDateColumn(CString& column, DulCatalogInfo* rows, long row)
{
    if (rows == nullptr)
        return FALSE;
    int isNull = 0;
    CString editCode;
    rows->ColumnEditCode(row, isNull, editCode);
    editCode.TrimLeft();
    editCode.TrimRight();
    if (isNull || editCode != "Y")
        return FALSE;
    long precision = 0;
    isNull = 0;
    rows->ColumnPrecision(row, isNull, precision);
    CString format;
    // Six digits from an ERP source are taken as CYYDDD whatever the profile says.
    if (precision == 6 && rows->DataSource() != nullptr && rows->DataSource()->IsErpDataSource())
        format = "CYYDDD";
    else
        format = DateFormatFor(static_cast<int>(precision));
    if (format.IsEmpty())
        return FALSE;
    CString wrapped;
    // The comma is SQL's own separator; the user's is put in later, when the text goes to the
    // edit.
    wrapped.Format("Date( %s, %s )", static_cast<const char*>(column), static_cast<const char*>(format));
    column = wrapped;
    return TRUE;
}

void KvlExpressionBuilder::SelectRange(QPlainTextEdit* edit, int start, int end)
{
    const int length = static_cast<int>(edit->toPlainText().size());
    QTextCursor cursor = edit->textCursor();
    // Both ends are limited to the text because a text cursor ignores a position outside it, and
    // saved positions may be older than the text.
    cursor.setPosition(std::clamp(start, 0, length));
    cursor.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

void KvlExpressionBuilder::InsertText(QPlainTextEdit* edit, int& start, int& end, const CString& text)
{
    SelectRange(edit, start, end < 0 ? static_cast<int>(edit->toPlainText().size()) : end);
    QTextCursor cursor = edit->textCursor();
    // The start is read back from the cursor, since SelectRange may have limited it.
    start = cursor.selectionStart();
    // The edit keeps line breaks as single characters.
    QString inserted = KvToQString(text);
    inserted.replace("\r\n", "\n");
    cursor.insertText(inserted);
    const QString all = edit->toPlainText();
    const CString bytes = KvToCString(all);
    int byteStart = BytesBefore(all, start);
    int byteEnd = byteStart;
    // The whole text is searched from the insertion on, so a placeholder behind the inserted part
    // can be chosen when that part has none.
    GetExpressionSelectionRange(DulString(bytes), byteStart, byteEnd);
    start = static_cast<int>(QString::fromUtf8(bytes.Left(byteStart), byteStart).size());
    end = static_cast<int>(QString::fromUtf8(bytes.Left(byteEnd), byteEnd).size());
    SelectRange(edit, start, end);
}

// Lists and buttons take the focus from the edit, so its selection is saved on leaving and put
// back on return. The event is only watched, not consumed.
void KvlExpressionBuilder::TrackEditFocus(QEvent* event, QPlainTextEdit* edit, int& start, int& end)
{
    if (event->type() == QEvent::FocusIn) {
        SelectRange(edit, start, end < 0 ? static_cast<int>(edit->toPlainText().size()) : end);
    } else if (event->type() == QEvent::FocusOut) {
        const QTextCursor cursor = edit->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
}

void KvlExpressionBuilder::InsertOperator(QPlainTextEdit* edit, int& start, int& end, UINT id)
{
    SelectRange(edit, start, end < 0 ? static_cast<int>(edit->toPlainText().size()) : end);
    QTextCursor cursor = edit->textCursor();
    start = cursor.selectionStart();
    const QString text = KvToQString(OperatorText(id));
    cursor.insertText(text);
    // The caret goes behind the operator, ready for the next operand: " + " put into "AB" at 1
    // gives "A + B" and the position 4.
    start += static_cast<int>(text.size());
    end = start;
    SelectRange(edit, start, end);
}

CString KvlExpressionBuilder::OperatorText(UINT id)
{
    switch (id) {
    case IDC_PLUS:
        return " + ";
    case IDC_MINUS:
        return " - ";
    case IDC_TIMES:
        return " * ";
    case IDC_DIVIDE:
        return " / ";
    default:
        return CString();
    }
}

// A text the parser refuses as too long is refused here whole, so that no
// control or conversion cuts it; a NUL would end the text early in SQL.
BOOL KvlExpressionBuilder::IsAcceptableText(const CString& text, CString& message)
{
    const int length = text.GetLength();
    // A stateless decoder also reports a character cut off at the end of the text as an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(static_cast<const char*>(text), length));
    if (decoder.hasError() || std::memchr(static_cast<const char*>(text), '\0', length) != nullptr) {
        message = builder_texts::Text(kUnusableCharacter);
        return FALSE;
    }
    // The limit is counted in UTF-16 units of the decoded text, not in bytes.
    if (decoded.size() > DulParserMessages::kLongestText) {
        message = DulParserMessages::kTextTooLong;
        return FALSE;
    }
    return TRUE;
}

BOOL KvlExpressionBuilder::CheckText(const CString& text, QWidget* window)
{
    CString message;
    if (IsAcceptableText(text, message))
        return TRUE;
    DulMessageBox(message, MB_OK | MB_ICONEXCLAMATION, KvWnd(window));
    return FALSE;
}
