// A row of a list, tree or combo control: its display text, its fields by
// column, a tool tip, an image, children and a popup menu. The controls know
// nothing else of what they show.
#pragma once

#include <mfc/CObject.h>
#include <mfc/CString.h>

class CMenu;
class CWnd;
class KvlDisplayColumnArray;
class KvlListItemArray;
class KvlWaitCallBackData;

class KvlListItem : public CObject {
    DECLARE_DYNAMIC(KvlListItem)

public:
    explicit KvlListItem(UINT resource = 0);

    // The image id; it also names the item's kind for popup menus.
    void SetResource(UINT resource);
    UINT GetResource() const;

    virtual const CString& GetString() const = 0;
    virtual void GetString(CString& text) const = 0;
    // Non-zero when tip holds a text to show.
    virtual BOOL GetToolTip(CString& tip) const;
    // Orders two items of one list by a column: negative, 0 or positive.
    virtual int CompareFunction(KvlListItem* other, int column);
    virtual BOOL HasChildren() const;
    // Asked first: non-zero hands out an array that the producer keeps and
    // shares until FreeChildren; zero sends the caller to the reference form,
    // which fills the caller's array with new items.
    virtual BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait);
    virtual BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait);
    virtual void FreeChildren(CWnd* control, int flag);
    virtual BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings);
    // Column 0 is the display text; the reference stays valid until the next
    // such call on the same item.
    virtual const CString& GetField(long column) = 0;
    virtual BOOL GetField(const char* name, CString& value) const = 0;
    virtual BOOL GetField(long column, CString& value) const = 0;
    virtual BOOL GetContextMenu(CMenu& menu);

private:
    UINT fResource;
};
