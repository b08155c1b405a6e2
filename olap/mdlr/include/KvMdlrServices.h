/* What the analysis data-services library KVMDLR32 gives the programs that
   bind it by name: the C types of the entry points that take its open-file
   record (KvOpenFileName.h). */
#ifndef KV_MDLR_SERVICES_H
#define KV_MDLR_SERVICES_H

#include "KvOpenFileName.h"

#ifdef __cplusplus
extern "C" {
#endif

/* DoPromptFileName(open, record, help id, filter text ("|" between the parts)
   or NULL for the record's, path buffer of a save or NULL, option): 1 when
   confirmed, the chosen path then in the record's file buffer. */
typedef int (*KvMdlrDoPromptFileName)(int open, OPENFILENAME* record, unsigned helpId, const char* filter, char* path,
                                      int option);
/* OpenFromRemoteFile(remote path, local path, user or NULL, enciphered
   password or NULL, entry buffer of 21 characters, metadata buffer or NULL):
   1 when the local file holds the remote file. */
typedef int (*KvMdlrOpenFromRemoteFile)(const char* remotePath, const char* localPath, const char* user,
                                        const char* password, char* entry, char* metadata);

#ifdef __cplusplus
}
#endif

#endif
