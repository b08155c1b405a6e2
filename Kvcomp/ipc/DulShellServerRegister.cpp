// Registering a program's own document class in the user's data folder: a MIME
// package with its description, extensions and icon, and a desktop entry with its
// commands and exchange entries, made the user's default for the type.
#include "DulShellServer.h"

#include "ShellRegistry.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A class is a MIME type; its name goes into file names, so only plain ones are taken.
bool IsPlainType(const CString& type)
{
    std::string text = static_cast<const char*>(type);
    // Exactly one slash with text on both sides is required: "text/x-a" passes, while "/x-a",
    // "text/" and "a/b/c" do not. Two dots in a row are refused because the name becomes part of a
    // path.
    size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size() ||
        text.find('/', slash + 1) != std::string::npos || text.find("..") != std::string::npos)
        return false;
    // The cast matters: isalnum is undefined for negative values, which bytes above 127 have where
    // char is signed.
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) &&
            std::string("/.+-_").find(c) == std::string::npos)
            return false;
    return true;
}

// Turns "application/x-foo" into "kestrova-application-x-foo", the stem shared by the package and
// the desktop entry. The type must contain a slash, or the index below is out of range, so callers
// check IsPlainType before they get here.
std::string FileStem(const CString& type)
{
    std::string stem = "kestrova-" + std::string(static_cast<const char*>(type));
    stem[stem.find('/')] = '-';
    return stem;
}

// Works byte by byte into a new string, so the ampersands it adds are not escaped again. The
// result fits both element text and attributes in double quotes.
std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// What the user's package of a class says; read back from the file this code writes.
struct Package {
    // Both strings stay XML-escaped from reading to writing, so a package can be read and written
    // back many times without its escapes piling up.
    std::string comment, icon;
    std::vector<std::string> globs;
};

std::string PackagePath(const CString& type)
{
    return kvshell::DataHome() + "/mime/packages/" + FileStem(type) + ".xml";
}

// Given <glob pattern="*.foo"/> and "pattern" it returns *.foo. The value is not unescaped.
std::string Attribute(const std::string& line, const char* name)
{
    std::string marker = std::string(name) + "=\"";
    size_t begin = line.find(marker);
    if (begin == std::string::npos)
        return "";
    begin += marker.size();
    return line.substr(begin, line.find('"', begin) - begin);
}

// Relies on WritePackage putting each element on a line of its own. A file that cannot be opened
// yields an empty package, which is how the first registration of a class begins.
Package ReadPackage(const CString& type)
{
    Package package;
    std::ifstream file(PackagePath(type));
    for (std::string line; std::getline(file, line);) {
        // Takes what lies between the first '>' and the last '<': in <comment>Foo</comment> these
        // are at 8 and 12, so three characters from position 9. This works because escaped text
        // holds neither sign.
        if (line.find("<comment>") != std::string::npos)
            package.comment = line.substr(line.find('>') + 1, line.rfind('<') - line.find('>') - 1);
        else if (line.find("<glob ") != std::string::npos)
            package.globs.push_back(Attribute(line, "pattern"));
        else if (line.find("<generic-icon ") != std::string::npos)
            package.icon = Attribute(line, "name");
    }
    return package;
}

// Replaces the whole file, so callers read the package first and change one part; anything not in
// the struct is lost.
BOOL WritePackage(const CString& type, const Package& package)
{
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        << "  <mime-type type=\"" << static_cast<const char*>(type) << "\">\n"
        << "    <comment>" << package.comment << "</comment>\n";
    for (auto& glob : package.globs)
        xml << "    <glob pattern=\"" << glob << "\"/>\n";
    if (!package.icon.empty())
        xml << "    <generic-icon name=\"" << package.icon << "\"/>\n";
    xml << "  </mime-type>\n</mime-info>\n";
    std::string path = PackagePath(type);
    std::error_code error;
    // With the error code nothing is thrown; a folder that could not be made shows up when the
    // file below fails to flush.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream file(path, std::ios::trunc);
    file << xml.str();
    // The flush must come before the refresh, since another process reads the file while this
    // stream is still open.
    return file.flush() && kvshell::RefreshMimeDatabase();
}

}  // namespace

const char* DulShellServer::KnownCloseCommand(KnownClose kind)
{
    // Any kind other than kExcelClose gets the File.Close form. The %1 is the mark that
    // InsertDocumentName fills in, and the string is a literal that nobody frees.
    return kind == kExcelClose ? "[Close(\"%1\")]" : "[File.Close(\"%1\")]";
}

BOOL DulShellServer::RegisterClassA(const char* description)
{
    if (!IsPlainType(fClassName))
        return 0;
    // Reading first keeps the extensions and the icon registered earlier; only the description
    // changes.
    Package package = ReadPackage(fClassName);
    package.comment = XmlEscaped(description ? description : "");
    return WritePackage(fClassName, package) && SetEntryValue("Desktop Entry", "Name", description);
}

BOOL DulShellServer::RegisterExtension(const char* extension)
{
    // ".foo" becomes "*.foo". The length test refuses "" and "." and also guards the look at
    // glob[1]. Quotes and markup signs are refused because WritePackage writes globs without
    // escaping them.
    std::string glob = "*" + std::string(extension ? extension : "");
    if (!IsPlainType(fClassName) || glob.size() < 3 || glob[1] != '.' ||
        glob.find_first_of("\"<>&/", 1) != std::string::npos)
        return 0;
    Package package = ReadPackage(fClassName);
    // A known glob is not added twice, yet the package is written again and the database compiled
    // anew.
    for (auto& each : package.globs)
        if (each == glob)
            return WritePackage(fClassName, package);
    package.globs.push_back(glob);
    return WritePackage(fClassName, package);
}

// All changes to the desktop entry go through here. Each call loads the entry, sets one key, saves
// it and makes it the user's default again, so the setters can come in any order.
BOOL DulShellServer::SetEntryValue(const char* group, const char* key, const char* value)
{
    if (!IsPlainType(fClassName))
        return 0;
    std::string type = static_cast<const char*>(fClassName);
    std::string id = FileStem(fClassName) + ".desktop";
    std::string path = kvshell::DataHome() + "/applications/" + id;
    kvshell::DesktopEntry entry;
    // An entry that does not load is begun afresh with the type as its name, hidden from menus;
    // RegisterClassA later replaces the name with the description.
    if (!kvshell::LoadEntry(path, entry)) {
        entry.Set("Desktop Entry", "Type", "Application");
        entry.Set("Desktop Entry", "Name", type);
        entry.Set("Desktop Entry", "NoDisplay", "true");
        entry.Set("Desktop Entry", "MimeType", type + ";");
    }
    std::string action = group;
    // The prefix is 15 characters long, so "Desktop Action close" gives the verb "close".
    if (action.rfind("Desktop Action ", 0) == 0) {
        // A verb of its own is listed among the entry's actions and needs a name.
        std::string verb = action.substr(15);
        // The list looks like "print;close;". The first test finds a verb after another one, the
        // second a verb at the very start. With "disclose;" neither finds "close", so it is added
        // as its own verb.
        std::string actions = entry.Value("Desktop Entry", "Actions");
        if (("; " + actions).find(";" + verb + ";") == std::string::npos &&
            actions.find(verb + ";") != 0)
            entry.Set("Desktop Entry", "Actions", actions + verb + ";");
        if (entry.Value(group, "Name").empty())
            entry.Set(group, "Name", verb);
    }
    entry.Set(group, key, kvshell::Escape(value ? value : ""));
    // The entry is saved before it becomes the default, so the default never names an entry whose
    // saving failed.
    return kvshell::SaveEntry(path, entry) && kvshell::SetDefaultEntry(type, id);
}

BOOL DulShellServer::RegisterIcon(const char* text)
{
    // The entry goes first because SetEntryValue also checks the class name, which ReadPackage and
    // WritePackage depend on.
    if (!SetEntryValue("Desktop Entry", "Icon", text))
        return 0;
    Package package = ReadPackage(fClassName);
    package.icon = XmlEscaped(text ? text : "");
    return WritePackage(fClassName, package);
}
