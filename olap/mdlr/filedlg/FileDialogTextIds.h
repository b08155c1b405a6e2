// Texts more than one window of the remote file dialogs shows, by id.
#pragma once

namespace filedlg {

enum : unsigned {
    kTextReplace = 647,       // the file exists: replace it?
    kTextBadFolderName = 807, // a folder's name that is no single name
};

} // namespace filedlg
