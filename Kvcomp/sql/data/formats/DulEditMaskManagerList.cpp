// Filling the mask list when the first manager comes, and writing the
// user's masks back when the last one goes.
#include "DulEditMaskManager.h"

#include "DulProfileInfo.h"
#include "DulShortDateFormat.h"

#include <KvProfile.h>
#include <mfc/KvHooks.h>

namespace {

// Inclusive string resource ids. The Japanese ones follow straight on, so LoadList only has to
// move the end of a single loop.
constexpr unsigned kFirstPredefined = 10005;
constexpr unsigned kLastPredefined = 10031;
constexpr unsigned kLastJapanese = 10038;

QString UserMaskKey()
{
    return "Software/Kestrova/" + KvProfile::ProfileName() + "/EditMasks";
}

QString ValueName(int number)
{
    return "EditMask_" + QString::number(number);
}

} // namespace

// Builds the list in a fixed order, so that an index alone tells system masks from user masks. The
// five type defaults take places 0 to 4, the short date 5 and the 27 predefined masks 6 to 32, or
// up to 39 with the Japanese ones.
void DulEditMaskManager::LoadList()
{
    // The system masks keep their places, whatever their texts are.
    const DulEditMask::Type defaults[] = {DulEditMask::Numeric, DulEditMask::Date, DulEditMask::Time,
                                          DulEditMask::TimeStamp, DulEditMask::Character};
    for (DulEditMask::Type type : defaults)
        fEditMasks->Add(NewMask(type, CString(), TRUE));
    CString shortDate;
    GetExtendedWinIniShortDateFormat(shortDate);
    fEditMasks->Add(NewMask(DulEditMask::Date, shortDate, TRUE));
    unsigned last = DulProfileInfo::JapaneseCalendar() ? kLastJapanese : kLastPredefined;
    for (unsigned id = kFirstPredefined; id <= last; ++id) {
        CString text;
        KvLoadStringResource(id, text);
        fEditMasks->Add(NewMask(GetMaskType(text), text, TRUE));
    }
    // Must be set before LoadUserMasks, which compares against it.
    fLastSystemMask = fEditMasks->GetSize() - 1;
    LoadUserMasks();
}

void DulEditMaskManager::LoadUserMasks()
{
    for (int number = 0;; ++number) {
        bool found = false;
        QString value = KvRegistry::GetString(UserMaskKey(), ValueName(number), &found);
        // The first missing number ends the load, so SaveList has to write without gaps.
        if (!found)
            return;
        DulEditMask* mask = AllocateInternalMask(value.toUtf8().constData(), DulEditMask::General);
        // A stored text that equals a system mask can give back that shared mask, which must not
        // be marked as the user's.
        if (mask && IndexOf(mask) > fLastSystemMask)
            mask->SetUserDefined(1);
    }
}

void DulEditMaskManager::SaveList()
{
    auto settings = KvRegistry::Open();
    settings->beginGroup(UserMaskKey());
    // Counts saved masks, not list places: if 33 and 35 are kept and 34 is deleted, they become
    // EditMask_0 and EditMask_1.
    int number = 0;
    for (int i = fLastSystemMask + 1; i < MaskCount(); ++i) {
        DulEditMask* mask = MaskAt(i);
        if (mask && mask->UserDefined() && !mask->Deleted())
            settings->setValue(ValueName(number++), QString::fromUtf8(static_cast<const char*>(mask->InternalEditMask())));
    }
    // No older number may stay behind the last one written.
    while (settings->contains(ValueName(number)))
        settings->remove(ValueName(number++));
    settings->endGroup();
    settings->sync();
}
