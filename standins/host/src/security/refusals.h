// The host's refusals of what a user holds no authority to, each text made
// here alone so that every command, statement and procedure words it alike.
#pragma once

#include <string>

namespace kvhost {

// "Not authorized to object NAME in LIBRARY type TYPE." (TYPE such as *FILE).
std::string notAuthorizedToObject(const std::string& name, const std::string& library, const std::string& type);
// The same of an object already named "NAME in LIBRARY", as the job keeps
// the table its authorizer refused.
std::string notAuthorizedToObject(const std::string& objectInLibrary, const std::string& type);
// "Not authorized to library LIBRARY."
std::string notAuthorizedToLibrary(const std::string& library);

} // namespace kvhost
