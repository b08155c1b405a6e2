/*
 * Holds a parameter's name and value with a separate null mark; a null stores an empty text, so
 * isEqual compares the mark too and keeps null and empty apart.
 */
#include "ysprocparm.h"

Y_DEFINE_CLASS(YSProcParm, "YObject", 316)

YSProcParm::YSProcParm(const char* value, const char* name) : value_(value ? value : ""), name_(name ? name : "") {}

YSProcParm::YSProcParm(const YString& value, const YString& name) : value_(value), name_(name) {}

YSProcParm* YSProcParm::Null(const char* name)
{
    auto* parameter = new YSProcParm("", name);
    parameter->null_ = true;
    return parameter;
}

bool YSProcParm::isEqual(const YObject& other) const
{
    if (other.ClassNumber() != 316)
        return false;
    const auto& o = static_cast<const YSProcParm&>(other);
    return null_ == o.null_ && value_.isEqual(o.value_) && name_.isEqual(o.name_);
}
