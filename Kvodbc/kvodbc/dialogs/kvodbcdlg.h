// What the driver and its dialog module KVODBCDLG.so share: plain C types
// and the entry points the driver finds with dlsym, so that the driver
// itself never sees Qt.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Texts from the driver's language module: a dialog's caption (control 0)
// or control text, and a catalogue text by id. Null: the module has none.
typedef const char* (*KvoDlgDialogTextFn)(unsigned templateId, unsigned controlId);
typedef const char* (*KvoDlgStringFn)(int id);

struct KvoDlgTexts {
    KvoDlgDialogTextFn dialogText;
    KvoDlgStringFn string;
};

enum {
    KVODLG_FIELD = 40,           // user id and password width, with terminator
    KVODLG_LIBRARY_FIELD = 132,  // collection and library-list width, with terminator
};

// After a failed server request: the next queued diagnostic's text, and its
// native error in *native; null after the last.
typedef const char* (*KvoDlgNextDiagnosticFn)(void* context, long* native);

// The login dialog's values (template 1000). user and password go in as
// shown first and come back as typed when it ends with OK.
struct KvoDlgLogin {
    const char* dataSource;
    char user[KVODLG_FIELD];
    char password[KVODLG_FIELD];
    // Set when the sign-on went through the change-password dialog.
    char newPassword[KVODLG_FIELD];
    // The connection type signs on with user and password; without it an
    // empty password empties the user id too.
    int signsOnWithPassword;
    // Asked on OK; nonzero: connected, the dialog ends. On zero the
    // diagnostics are shown and the dialog stays open. Null: OK just ends.
    int (*connect)(void* context, const char* user, const char* password);
    // After the host refused the password as expired: signs on with it and
    // a new one; nonzero: connected.
    int (*changePassword)(void* context, const char* user, const char* password, const char* newPassword);
    KvoDlgNextDiagnosticFn nextDiagnostic;
    void* context;
};

// Hands one drop-down entry to the dialog filling its list.
typedef void (*KvoDlgAddEntryFn)(void* list, const char* name, const char* description);

// The collection dialog (template 1001) or the library-list dialog (1002).
// value goes in as shown first and comes back as chosen when it ends with OK.
struct KvoDlgLibraryChoice {
    char value[KVODLG_LIBRARY_FIELD];
    // Lists the entries the server offers through add; zero: the request
    // failed and its diagnostics are queued.
    int (*fill)(void* context, void* list, KvoDlgAddEntryFn add);
    // Makes the chosen value the connection's; zero: refused, diagnostics queued.
    int (*apply)(void* context, const char* value);
    KvoDlgNextDiagnosticFn nextDiagnostic;
    void* context;
};

// The library choice dialog (template 1001, shown before a statement that
// names *CURLIB or *LIBL): value goes in as the connection's default
// collection and comes back as chosen when it ends with OK.
struct KvoDlgDefaultLibrary {
    char value[KVODLG_LIBRARY_FIELD];
    // The job's library list: names separated by blanks, a double-quoted
    // name may hold blanks ("" inside quotes). Null: none could be had.
    const char* (*libraryList)(void* context);
    // Makes the chosen library the default collection; zero: refused.
    int (*apply)(void* context, const char* value);
    KvoDlgNextDiagnosticFn nextDiagnostic;
    void* context;
};

// How a dialog ended. NOT_SHOWN: there is no display (or no GUI application
// can be had in this process); nothing was shown.
enum KvoDlgEnd { KVODLG_NOT_SHOWN = 0, KVODLG_OK = 1, KVODLG_CANCEL = 2, KVODLG_FAILED = 3 };

typedef int (*KvoDlgRunLoginFn)(const struct KvoDlgTexts* texts, struct KvoDlgLogin* login);
typedef int (*KvoDlgRunLibraryChoiceFn)(const struct KvoDlgTexts* texts, struct KvoDlgLibraryChoice* choice);
typedef int (*KvoDlgRunDefaultLibraryFn)(const struct KvoDlgTexts* texts, struct KvoDlgDefaultLibrary* library);
#define KVODLG_RUN_LOGIN "KvoDlgRunLogin"
#define KVODLG_RUN_COLLECTION "KvoDlgRunCollection"
#define KVODLG_RUN_LIBRARY_LIST "KvoDlgRunLibraryList"
#define KVODLG_RUN_DEFAULT_LIBRARY "KvoDlgRunDefaultLibrary"

#ifdef __cplusplus
}
#endif
