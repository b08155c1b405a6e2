// The process-wide list of edit masks and the handles that share it: the
// system masks (one default per type, the short date format and the
// predefined masks), then the user's own masks, kept in the profile store.
// Identical requests return the same shared mask object.
#pragma once

#include "DulEditMask.h"
#include "KvsqlExport.h"

#include <mfc/Arrays.h>
#include <mfc/CObject.h>

class KVSQL_EXPORT DulEditMaskManager : public CObject {
    DECLARE_SERIAL(DulEditMaskManager)
public:
    enum Status { Done = 0, EndOfList = 1, NotFound = 2, InvalidMask = 3, WrongType = 4 };
    // 0 first mask, 1 next mask; 2 to 7 the fixed ISO-style forms.
    enum EnumOption { First = 0, Next = 1, IsoDate = 2, IsoDateToo = 3, IsoTime = 4, IsoTimeDots = 5,
                      IsoTimeStamp = 6, IsoTimeStampDashes = 7 };

    DulEditMaskManager();
    ~DulEditMaskManager() override;
    DulEditMaskManager(const DulEditMaskManager&) = delete;
    DulEditMaskManager& operator=(const DulEditMaskManager&) = delete;
    void Serialize(CArchive& ar) override;

    static DulEditMask::Type GetMaskType(const CString& text);
    Status AllocateMask(DulEditMask*& out, const CString& text, DulEditMask::Type type, CString nullText,
                        int literalFlag, CString literal, CString literalReplacement);
    // The default mask of a type.
    Status AllocateMask(DulEditMask*& out, DulEditMask::Type type);
    Status AllocateMaskFromEditCode(DulEditMask*& out, const CString& editCode, short decimals);
    Status AllocateMaskFromEditWord(DulEditMask*& out, const CString& editWord);
    // An existing mask of this internal text, type and replacement texts, else
    // a new one with them; a listed mask is never changed, others share it.
    DulEditMask* AllocateInternalMask(const CString& text, DulEditMask::Type type, const CString& nullText = "NULL",
                                      const CString& literal = CString(), const CString& replacement = CString());
    // Lists a new mask, or gives the listed one it equals (and deletes it).
    Status StoreEditMaskObject(DulEditMask*& mask, CString nullText, int literalFlag, CString literal,
                               CString literalReplacement);
    DulEditMask* FindEditMask(const CString& text, DulEditMask::Type type, CString nullText, int literalFlag,
                              CString literal, CString literalReplacement);
    // A new mask of user text that is not listed; the caller deletes it.
    Status CreateEditMask(DulEditMask*& out, const CString& text, DulEditMask::Type type);
    BOOL IsUserDefinedMask(const CString& text, DulEditMask::Type type);
    BOOL IsUserDefinedMask(int index) const { return index > NumberOfSystemMasks(); }
    // The index of the last system mask.
    int NumberOfSystemMasks() const { return fLastSystemMask; }
    // Marks a mask deleted (or not): it keeps working but is not saved.
    void RemoveEditMask(const CString& text, DulEditMask::Type type, int deleted);
    Status EnumerateMask(CString& out, EnumOption option, DulEditMask::Type type);

    // The list as it stands (tests and dialogs read it).
    static int MaskCount();
    static DulEditMask* MaskAt(int index);
    // The mask's place in the list; -1 for a mask the list does not own.
    static int IndexOf(const DulEditMask* mask);

    // The masks of the host's column edit codes and edit words, in the
    // user's form; empty when there is none.
    static CString EditMaskFromEditCode(const CString& editCode, short decimals);
    static CString EditMaskFromEditWord(const CString& editWord);

protected:
    Status AllocateUserMask(DulEditMask*& out, const CString& text, DulEditMask::Type type, CString nullText,
                            int literalFlag, CString literal, CString literalReplacement);
    static BOOL CompareEditMask(DulEditMask* mask, const CString& internalText, DulEditMask::Type type,
                                const CString& nullText, int literalFlag, const CString& literal,
                                const CString& literalReplacement);

private:
    Status AllocateUnkept(DulEditMask*& out, const CString& text, DulEditMask::Type type, CString nullText,
                          int literalFlag, CString literal, CString literalReplacement);
    static DulEditMask* NewMask(int type, const CString& text, int internal);
    static DulEditMask* FindInternal(const CString& internalText, DulEditMask::Type type, const CString& nullText,
                                     int literalFlag, const CString& literal, const CString& literalReplacement);
    void LoadList();
    void LoadUserMasks();
    static void SaveList();

    static CObArray* fEditMasks;
    static int fInstManagers;
    static int fEnumLocation;
    static int fLastSystemMask;
};
