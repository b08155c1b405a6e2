/* What the analysis data-services library KVMDLR32 gives the programs that
   bind it by name: the open-file record its file dialog takes and fills, and
   the C types of the entry points that use it. */
#ifndef KV_MDLR_SERVICES_H
#define KV_MDLR_SERVICES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of the record: the chosen folder and file must exist. */
enum { KV_OFN_PATHMUSTEXIST = 0x800, KV_OFN_FILEMUSTEXIST = 0x1000 };

/* The file dialog's record. The filter is pairs of a description and a
   pattern, each ended by "|", the list by a further "|"; on a confirmed
   choice the dialog writes the chosen path into file and its name into
   fileTitle, each within its size in characters. */
typedef struct KvMdlrOpenFile {
    uint32_t structSize;
    void* owner;
    const char* filter;
    uint32_t filterIndex;
    char* file;
    uint32_t maxFile;
    char* fileTitle;
    uint32_t maxFileTitle;
    const char* initialFolder;
    const char* title;
    uint32_t flags;
    const char* defaultExtension;
} KvMdlrOpenFile;

/* DoPromptFileName(open, record, help id, filter text or NULL for the
   record's, path buffer of a save or NULL, option): 1 when confirmed. */
typedef int (*KvMdlrDoPromptFileName)(int open, KvMdlrOpenFile* record, unsigned helpId, const char* filter,
                                      char* path, int option);
/* OpenFromRemoteFile(remote path, local path, user or NULL, enciphered
   password or NULL, entry buffer of 21 characters, metadata buffer or NULL):
   1 when the local file holds the remote file. */
typedef int (*KvMdlrOpenFromRemoteFile)(const char* remotePath, const char* localPath, const char* user,
                                        const char* password, char* entry, char* metadata);

#ifdef __cplusplus
}
#endif

#endif
