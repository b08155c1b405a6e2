#pragma once
// Records of attached containers in the shared heap. Every reference between
// them is a heap offset, the same in every process; 0 stands for none.
#include <cstdint>

// One attached container file.
struct DulSubFileSource {
    std::uint32_t next;
    std::int32_t attachCount; // objects attached, in all processes
    std::uint32_t processes;  // first DulSubFileProcess
    std::uint32_t pageTable;  // blockCount x 128 page numbers
    std::uint32_t path;       // full path, upper-cased
    std::uint32_t directory;  // DulFileDirectory
    std::uint32_t header;     // DulSubFileHeader
    std::uint32_t buffers;    // first DulSubFilePage of the attached objects
    std::uint32_t chainCuts;  // counts frees of pages, which may break a chain an object has walked
    std::uint32_t markUnsynced; // 1: the unclean mark is written, its sync waits for the next write
};

// One process that has the container file open. Its id and start time name
// it even after the system hands the id to another process.
struct DulSubFileProcess {
    std::uint32_t next;
    std::int32_t processId;
    std::int32_t handle;   // valid in that process only
    std::int32_t useCount; // objects of that process attached
    std::uint32_t startTime[2]; // low and high halves, in clock ticks after boot
};

// One sub-file: four streams, the main data and three index streams.
struct DulFileDirEntry {
    std::int32_t firstPage[4];
    std::uint32_t length[4];
    std::uint32_t removed;   // removed while open; the last close frees it
    std::int32_t openCount;  // open calls not yet closed, in all processes
    std::uint32_t created;   // seconds since 1970 UTC
    std::uint32_t lastUse;
};

// What the object owning a page buffer holds of the directory, so that the
// hold can be given back when its process ends without giving it back.
enum DulSubFileHold : std::uint32_t {
    kHoldsNothing = 0,
    kHoldsOpen = 1,     // one of the entry's open count
    kHoldsCreating = 2, // an entry being created, in the directory only once committed
};

// The page buffer of one attached DulSubFile object.
struct DulSubFilePage {
    std::uint32_t next;
    std::int32_t page;
    std::uint32_t loaded;
    std::uint32_t dirty;
    std::uint32_t start;   // position of the page within its stream
    std::uint32_t owner;   // DulSubFileProcess of the object's process
    std::uint32_t entry;   // DulFileDirEntry the object holds, 0 for none
    std::uint32_t hold;    // DulSubFileHold
    char data[4096];
};

// Start time of a live process, in clock ticks after boot; 0 when it has
// ended (a zombie included) or the system does not tell.
std::uint64_t DulSubFileProcessStartTime(int processId);
// This process's id, without asking the system each time.
int DulSubFileOwnProcessId();
