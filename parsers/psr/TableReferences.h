// The table references of one statement split into their name parts, and the
// checks that keep a rewritten name readable by the grammar.
#pragma once

#include "Ast.h"

#include <vector>

namespace rxpsr {

// The part nodes of one reference's qualified name; null where absent.
struct ReferenceName {
    Ast* name = nullptr;
    Ast* database = nullptr;
    Ast* library = nullptr;
    Ast* table = nullptr;
};

// Every table reference of `statement` in text order; references without a
// qualified name are left out.
std::vector<ReferenceName> ReferenceNames(const Ast* statement);

// Whether `text` may stand as one part of a qualified name: a word, a
// delimited, %...% or \word\ identifier, or (for a library or database) a
// special value such as *LIBL.
bool IsNamePart(const CString& text, bool library);
// Sets a part's text (an ordinary word in upper case, as the lexer reads it)
// and notes the part as changed.
void SetPart(Ast* part, const CString& text, std::vector<Ast*>& changed);
// LIB/T becomes T: the library and its separator go; the table is changed.
// Nothing is done for P.., whose table part is a separator.
void RemoveLibrary(ReferenceName& reference, std::vector<Ast*>& changed);
// Whether a changed part is a keyword, the only new name that may not read
// back where it stands.
bool AnyKeyword(const std::vector<Ast*>& changed);
// Writes every changed part that is a keyword as \WORD\, which reads back
// as a name wherever it stands.
void EscapeKeywords(const std::vector<Ast*>& changed);

} // namespace rxpsr
