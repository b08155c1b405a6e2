#pragma once
// A process's view of a container file mapped into memory, so that pages are
// scrambled straight between the caller's memory and the file's pages with
// no copy in between. One view per open handle, made once the handle has
// moved enough pages to pay for it; it follows the file as it grows, at the
// same address.
namespace DulContainerMapping {

// The address of the file's bytes from 0 to end for moving `pages` more
// pages, or null when they cannot be mapped or the handle has moved too few
// pages yet (the caller then reads and writes the file itself).
char* View(int handle, long long end, unsigned pages);
// Forgets the view of a handle that is about to be closed.
void Drop(int handle);

} // namespace DulContainerMapping
