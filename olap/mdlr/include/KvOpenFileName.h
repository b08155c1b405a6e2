/* The request and result record of the library's remote file dialogs, as the
   library gives it to its callers: the caller fills what the dialog reads and
   gets the chosen path back, as with the common file dialog. */
#ifndef KV_OPEN_FILE_NAME_H
#define KV_OPEN_FILE_NAME_H

#include <stdint.h>

typedef struct tagOFN {
    uint32_t lStructSize;       /* sizeof(OPENFILENAME) */
    void* hwndOwner;            /* the caller's window; carried */
    void* hInstance;            /* the module's resources; carried */
    const char* lpstrFilter;    /* NUL-separated pairs of description and pattern, ending in two NULs */
    uint32_t nFilterIndex;      /* the chosen type, counted from 1 */
    char* lpstrFile;            /* the chosen full path */
    uint32_t nMaxFile;          /* bytes lpstrFile holds, its NUL included */
    char* lpstrFileTitle;       /* the chosen name (the part after the last '/') */
    uint32_t nMaxFileTitle;     /* bytes lpstrFileTitle holds, its NUL included */
    const char* lpstrInitialDir;/* the folder shown first */
    const char* lpstrTitle;     /* the caption; the dialog's own when null or empty */
    uint32_t Flags;             /* carried, not read */
    uint16_t nFileOffset;       /* where the name starts in lpstrFile */
    const char* lpstrDefExt;    /* the default extension, without its dot */
} OPENFILENAME;

#endif
