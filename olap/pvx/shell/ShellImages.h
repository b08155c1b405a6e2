// The system image list of the PC's namespace: one icon per kind of file
// (its MIME type's icon, open or closed), indexed in the order first asked for.
#pragma once

#include <QImage>

#include <map>
#include <string>
#include <vector>

namespace kvpvx {

class ShellImages {
public:
    static ShellImages& Get();
    // The index of the icon of the file at path; a folder's open icon when open.
    int IndexFor(const std::string& path, bool open);
    int Count() const { return static_cast<int>(fIcons.size()); }
    const QImage& At(int index) const { return fIcons[static_cast<size_t>(index)]; }

private:
    // Images, not pixmaps: the list is kept without a window system too.
    std::vector<QImage> fIcons;
    std::map<std::string, int> fIndexes;
};

} // namespace kvpvx
