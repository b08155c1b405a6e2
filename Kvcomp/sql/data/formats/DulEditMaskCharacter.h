// The character edit mask: "@" stands for the cell's text, everything else
// is laid out around it.
#pragma once

#include "DulEditMask.h"

class KVSQL_EXPORT DulEditMaskCharacter : public DulEditMask {
    DECLARE_SERIAL(DulEditMaskCharacter)
public:
    DulEditMaskCharacter();
    // The text is taken as the internal mask.
    DulEditMaskCharacter(const CString& text, int internal);
    void Serialize(CArchive& ar) override;

    Type GetType() override;
    Status ApplyEditMask(CString& text, const DulData& data, long row, short width) override;
    void GetEditMaskForDisplay(CString& out, int plain) override;

private:
    CString MergeCellText(const CString& cellText) const;
};
