#pragma once
// What the set windows share while they work: the busy scope (flag, wait
// cursor and a status text on the main frame, "Ready" when it ends) and
// messages formatted from the editor's texts.
#include <mfc/CString.h>

class BusyScope {
public:
  // Raises the flag and shows the status text (0: none) until the scope ends.
  BusyScope(int& busy, UINT statusId);
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  int& m_busy;
};

// Shows the text on the main frame's message bar, when there is a frame.
void ShowStatusText(UINT id);
// The text of the string id with one text filled in.
CString FormatText(UINT id, const CString& value);
// A message box of the string id with one text filled in; its answer.
int SetMessage(UINT id, const CString& value, UINT type);
