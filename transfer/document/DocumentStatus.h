#pragma once
// The main frame's busy flag and message bar as the document's long
// operations use them: busy for the life of a scope, a status text by id.
#include <KvWinTypes.h>

enum : UINT { IDS_SAVING_DEFINITION = 297, IDS_RETRIEVING_DEFINITIONS = 294 };
// The status of the commands that make a new definition.
inline constexpr UINT kCreatingDefinition = 296;

// Marks the main frame busy (the hourglass) until it goes out of scope.
class BusyFrame {
public:
  BusyFrame();
  ~BusyFrame();
  BusyFrame(const BusyFrame&) = delete;
  BusyFrame& operator=(const BusyFrame&) = delete;
};

// The text of the string id in the main frame's message bar.
void ShowStatus(UINT id);
// The idle text, "Ready".
void ShowReady();

// A dialog's preparation: busy under the status text, then "Ready".
template <class Work>
void WhileBusy(UINT status, Work&& work) {
  BusyFrame busy;
  ShowStatus(status);
  work();
  ShowReady();
}
