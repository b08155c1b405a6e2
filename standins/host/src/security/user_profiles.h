// The host's user profiles, one table in the data folder: user, salted
// password hash, password-expired flag, special authorities, current library
// and library list. Sign-on checks a password against them.
#pragma once

#include "verified_passwords.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kvhost {

struct UserProfile {
    std::string user;
    bool passwordExpired = false;
    bool disabled = false;  // by too many failed sign-ons in a row
    std::string specialAuthorities = "*NONE";  // the host's list, e.g. "*ALLOBJ *SECADM"
    std::string currentLibrary;  // empty: the user's own name
    std::string libraryList;     // libraries separated by blanks; empty: none of its own
};

enum class SignOnResult { Accepted, Refused, Expired, NewPasswordNotValid, Failed };

class UserProfiles {
public:
    explicit UserProfiles(const std::string& folder);

    // Makes the table when it is missing; `created` is true on the data
    // folder's first run.
    bool open(bool& created, std::string& why);
    // Creates the profile or gives it a new password; either way the
    // password is no longer expired and the profile is enabled.
    bool save(const std::string& user, const std::string& password, std::string& why);
    bool expire(const std::string& user, std::string& why);
    bool setLibraryList(const std::string& user, const std::string& list, std::string& why);
    bool setSpecialAuthorities(const std::string& user, const std::string& list, std::string& why);
    // The settings a profile command changes; false when the user does not sign on.
    bool setExpired(const std::string& user, bool expired, std::string& why);
    bool setDisabled(const std::string& user, bool disabled, std::string& why);
    bool setCurrentLibrary(const std::string& user, const std::string& library, std::string& why);
    // The profile no longer signs on (PASSWORD(*NONE), a deleted profile).
    bool remove(const std::string& user, std::string& why);

    // Checks the password; a new password, when given with the right one,
    // replaces it (and so mends an expired one). Passwords are compared in
    // upper case, as the host does at its classic password level. An unknown
    // user costs the same work as a known one; a password that matched the
    // same stored hash before, in this process, is not hashed again. The `maxFailures`th wrong
    // password in a row disables the profile (0: never); a disabled profile
    // is told so only with its right password.
    SignOnResult signOn(const std::string& user, const std::string& password, const std::string& newPassword,
                        int maxFailures, UserProfile& profile);

    // A password the client can send: 1 to 10 characters.
    static bool validPassword(const std::string& password);

    // A user name follows the host's rules for object names.
    static bool validUser(const std::string& upperName);
    // A list of special authorities (blanks or commas between them, any
    // case) in the host's form, "*NONE" when empty; false on an unknown one.
    static bool normalAuthorities(const std::string& text, std::string& list);
    // The list as clients read it: one letter per authority, Y or N, in the
    // host's order (*ALLOBJ first, *SECADM second).
    static std::string authorityFlags(const std::string& list);

private:
    // Runs a change whose first parameter is the user; false when it changed nothing.
    bool update(const char* sql, const std::vector<std::string>& parameters, std::string& why);
    bool find(const std::string& user, UserProfile& profile, std::string& hash);
    // Counts a wrong password, disabling the profile at `maxFailures`; a
    // right one clears the count.
    void countFailure(const std::string& user, int maxFailures);
    void clearFailures(const std::string& user);

    std::string path_;
    std::mutex mutex_;
    std::map<std::string, int> failures_;  // wrong passwords in a row, by user
    VerifiedPasswords verified_;
};

} // namespace kvhost
