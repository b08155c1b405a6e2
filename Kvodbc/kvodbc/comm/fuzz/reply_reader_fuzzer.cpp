// Arbitrary bytes as the host's reply stream: block framing, run-length
// expansion, reply items and row blocks must hold whatever arrives.
#include "memory_router.h"
#include "quiet_environment.h"
#include "ycommands.h"
#include "ynumeric.h"
#include "yrecord.h"
#include "ytcpip.h"
#include "ytext.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the reader's mode bits.
    uint32_t mode = data[0] & (YCmdObject::kStopAfterRows | YCmdObject::kBinaryCcsid65535 | YCmdObject::kTolerate9301);
    auto* router = new MemoryRouter(data + 1, size - 1);
    YTcpIp comm(router, "fuzz", 0, 0);
    comm.Open(nullptr, nullptr);
    comm.SetTag(data[0] & 0x80);
    QuietEnvironment env;

    YRecord target(3);
    target.SetField(new YLong(kTypeHostNumber, 10, 0, nullptr, true), 0);
    target.SetField(new YEbcdic(12, nullptr, true, true), 0);
    target.SetField(new YPacked(7, 2), 0);

    // Read replies until the bytes run out; each pass is one reply message
    // (or part of one when reading stops after rows).
    for (int pass = 0; pass < 64 && !router->Exhausted() && comm.IsOpen(); ++pass) {
        // Each reply answers a request numbered 1.
        const uint8_t request[8] = {0, 8, 0, 0, 0, 0, 0, 1};
        comm.BeginSend(YCmdObject::kRequestRecordKind);
        comm.NoteRequest(1, nullptr);
        comm.Write(request, sizeof request);
        comm.Flush();
        YCmdResults results(&env, &comm);
        results.resultRecord = &target;
        results.SetMode(mode);
        results.Execute(nullptr);
        // Every value of every row read, further blocks included, in the
        // loop a whole result is read by.
        target.ReadRows([&target] {
            char text[64];
            for (int16_t i = 1; i <= target.FieldCount(); ++i)
                target.Field(i)->GetText(text, sizeof text);
            return true;
        });
        if (YList* records = results.Records())
            for (int16_t i = 1; i <= records->Count(); ++i)
                while (static_cast<YRecord*>(records->At(i))->NextRow()) {
                }
    }
    return 0;
}
