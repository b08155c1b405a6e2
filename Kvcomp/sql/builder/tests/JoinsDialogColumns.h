// The Joins dialog's column lists as the tests drive them: a column picked
// by its catalog name, and the name of the one shown.
#pragma once

#include "SqlObjectTestSupport.h"

#include "DulCatalogInfoListCtrl.h"

#include <gtest/gtest.h>

#include <string>

inline void PickJoinColumn(DulCatalogInfoListCtrl& list, const std::string& name)
{
    for (int i = 0; i < list.GetItemCount(); ++i) {
        CString listed;
        list.GetNameAt(i, listed);
        if (Str(listed) == name) {
            list.SetCurSel(i);
            return;
        }
    }
    ADD_FAILURE() << "no column " << name;
}

inline std::string ShownJoinColumn(const DulCatalogInfoListCtrl& list)
{
    CString name;
    if (list.GetCurSel() >= 0)
        list.GetNameAt(list.GetCurSel(), name);
    return Str(name);
}
