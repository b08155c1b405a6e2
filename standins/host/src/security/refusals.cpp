/*
 * Builds the refusal texts for objects and libraries. The form that takes name and library apart
 * joins them and passes them on, so the object sentence is worded in one place.
 */
#include "refusals.h"

namespace kvhost {

std::string notAuthorizedToObject(const std::string& name, const std::string& library, const std::string& type)
{
    return notAuthorizedToObject(name + " in " + library, type);
}

std::string notAuthorizedToObject(const std::string& objectInLibrary, const std::string& type)
{
    return "Not authorized to object " + objectInLibrary + " type " + type + ".";
}

std::string notAuthorizedToLibrary(const std::string& library)
{
    return "Not authorized to library " + library + ".";
}

} // namespace kvhost
