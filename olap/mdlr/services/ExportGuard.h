// Entry points keep every exception inside the library: a failure of the
// framework, the SQL objects or the standard library becomes the entry
// point's failure result.
#pragma once

#include <mfc/CException.h>

#include <exception>

namespace mdlr {

template <class Result, class Body>
Result Guarded(Result failed, Body body) noexcept
{
    try {
        return body();
    } catch (CException* exception) {
        exception->Delete();
    } catch (const std::exception&) {
    } catch (...) {
    }
    return failed;
}

template <class Body>
void Guarded(Body body) noexcept
{
    Guarded(0, [&] {
        body();
        return 0;
    });
}

} // namespace mdlr
