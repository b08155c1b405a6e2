// Writes the drag-data fuzzer's seeds with the query lists' own writer: the
// drags of entries of the first lists a process numbers, the fuzzer's list
// among them, and of an entry past its end.
#include "KvSeedWriter.h"
#include "KvlQueryDragData.h"

#include <string>

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    for (std::uint32_t list : {0u, 1u, 2u})
        for (std::int32_t index : {0, 2}) {
            const QByteArray bytes = KvlQueryDragData::Write({index, list});
            kvseeds::Write(folder, "list" + std::to_string(list) + "_entry" + std::to_string(index), bytes.constData(),
                           std::size_t(bytes.size()));
        }
    const QByteArray past = KvlQueryDragData::Write({3, 1});
    kvseeds::Write(folder, "entry_past_end", past.constData(), std::size_t(past.size()));
    return 0;
}
