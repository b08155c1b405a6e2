/*
 * Shows character cells by putting the cell's text, quoted, in place of each @ of the mask that is
 * neither quoted nor escaped. The merged pattern then goes through the base layout pass, which
 * removes the quotes and adds the fill. Nulls and the replaced literal bypass both steps.
 */
#include "DulEditMaskCharacter.h"

#include "DulMaskScan.h"

IMPLEMENT_SERIAL(DulEditMaskCharacter, DulEditMask, 1)

DulEditMaskCharacter::DulEditMaskCharacter()
{
    fPartCount = 1;
}

DulEditMaskCharacter::DulEditMaskCharacter(const CString& text, int) : DulEditMask(text)
{
    SetEditMask();
}

void DulEditMaskCharacter::Serialize(CArchive& ar)
{
    SerializeBase(ar);
}

DulEditMask::Type DulEditMaskCharacter::GetType()
{
    // Asking for the type also clears the status left by an earlier call.
    fStatus = Done;
    return Character;
}

void DulEditMaskCharacter::GetEditMaskForDisplay(CString& out, int)
{
    out = fInternalMask.IsEmpty() ? CString("@") : fInternalMask;
}

CString DulEditMaskCharacter::MergeCellText(const CString& cellText) const
{
    const CString mask = fInternalMask.IsEmpty() ? CString("@") : fInternalMask;
    CString merged;
    bool fillSeen = false;
    int i = 0;
    while (i < mask.GetLength()) {
        int next = i + DulCharAt(mask, i);
        char c = mask[i];
        if (c == '"')
            next = DulSkipQuoted(mask, i);
        else if (c == '\\' || c == '_' || (c == '*' && !fillSeen))
            next = DulSkipPair(mask, i);
        fillSeen = fillSeen || c == '*';
        // With the mask "No. "@ and the cell 7 this builds "No. ""7", which the layout pass shows
        // as No. 7. Quoting keeps picture characters in the cell from being interpreted.
        merged += c == '@' ? QuotedText(cellText) : mask.Mid(i, next - i);
        i = next;
    }
    return merged;
}

DulEditMask::Status DulEditMaskCharacter::ApplyEditMask(CString& text, const DulData& data, long row,
                                                        short width)
{
    fStatus = Done;
    width = ResolveWidth(data, width);
    text.Empty();
    if (data.GetRowCount() == 0)
        return fStatus = Failed;
    int isNull = 0;
    CString cellText;
    if (!ReadCellText(data, row, cellText, isNull))
        return fStatus = Failed;
    if (isNull) {
        text = fNullText;
        return fStatus;
    }
    if (MatchesLiteral(cellText)) {
        text = fLiteralReplacement;
        return fStatus;
    }
    text = MergeCellText(cellText);
    FinalizeFormat(text, width);
    return fStatus;
}
