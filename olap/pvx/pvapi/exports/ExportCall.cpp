#include "ExportCall.h"

#include "Library.h"

namespace pvapi {

ExportCall::ExportCall(PVAPI_HANDLE handle) : instance_(Library().instances.Find(handle))
{
    if (instance_ != nullptr && !instance_->busy) {
        instance_->busy = true;
        entered_ = true;
    }
}

ExportCall::~ExportCall()
{
    if (!entered_)
        return;
    instance_->ResetInstance();
    instance_->busy = false;
}

int ExportCall::Request(const std::string& code, const std::vector<std::string>& fields, char kind,
                        bool statusExpected, int fieldCount, const std::vector<std::string_view>& binaries,
                        bool composite)
{
    if (!instance_->BuildRequest(code, fields, binaries, composite))
        return PVAPI_SEND_FAILED;
    return instance_->RunRequest(code, kind, statusExpected, fieldCount);
}

} // namespace pvapi
