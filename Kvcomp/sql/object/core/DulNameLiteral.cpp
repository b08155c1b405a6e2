// A column name that names no column, taken as a character constant.
#include "DulNameLiteral.h"

#include "SqlNames.h"

#include <DulAbstractSyntaxTree.h>

CString NameAsCharacterLiteral(DulAbstractSyntaxTree* name)
{
    CString text;
    name->GetString(text, 0, 0);
    text.TrimLeft();
    text.TrimRight();
    if (IsOneQuotedName(text, '"')) {
        text = text.Mid(1, text.GetLength() - 2);
        text.Replace("\"\"", "\"");
    }
    CString literal = "'";
    for (int i = 0; i < text.GetLength(); ++i) {
        literal += text[i];
        if (text[i] == '\'')
            literal += '\'';
    }
    return literal + "'";
}
