/* The transfer editor's view of the service entry points: loads the module by
   path, binds the 28 names in the order the editor looks them up (the first
   missing one ends the run), starts it with InitializeApp(title, 66) and runs
   the commands it reads, one a line, fields split by tabs ("-" a null text),
   printing each answer on one line.

     open REMOTE LOCAL USER PASSWORD   -> rc|check
     save LOCAL REMOTE USER PASSWORD CHECK RELATED METADATA -> rc|check
     prompt OPEN                       -> DoPromptFileName's result (the editor's record and filter)
     remote PATH | exists PATH | validate NAME | pcfile NAME -> the result
     props PATH                        -> the published metadata's length
     update PATH                       -> UpdatePublishedProperties' result
     title PATH METADATA               -> the metadata with the file's name as title
     subst TEXT                        -> the text with its tokens replaced
     servers | migrate | schedules     -> "done" once the window's entry point returned
     appname NAME                      -> the name the module gives back
     silent ON                         -> IsSilentMode after SetSilentMode
     add TEXT                          -> "added"
     messages                          -> the collected messages, line feeds as "/", then cleared
     param TEXT NAME                   -> the parameter's value, or "-"
     format ID                         -> LookupRWFormat's result
   At the end of the input: ShutdownApp, DisconnectAll, and the module freed. */
#include "KvOpenFileName.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum {
    InitializeApp, ShutdownApp, DoPromptFileName, OpenFromRemoteFile, SetApplicationName, UpdatePublishedProperties,
    GetPublishedProperties, GetApplicationName, SaveToRemoteFile, IsRemoteFile, RemoteFileExists,
    ValidateOutputFileName, SaveToPCFile, UpdateMetadataFileElement, SubstituteVariables, DoConfigServersDialog,
    DoAutoMigrate, RemoteScheduleManager, DisconnectAll, IsSilentMode, SetSilentMode, AddMessage,
    GetFormattedMessages, ClearMessages, ParseParameters, GetParameter, FreeParser, LookupRWFormat, EntryCount
};

static const char* const kNames[EntryCount] = {
    "InitializeApp", "ShutdownApp", "DoPromptFileName", "OpenFromRemoteFile", "SetApplicationName",
    "UpdatePublishedProperties", "GetPublishedProperties", "GetApplicationName", "SaveToRemoteFile", "IsRemoteFile",
    "RemoteFileExists", "ValidateOutputFileName", "SaveToPCFile", "UpdateMetadataFileElement", "SubstituteVariables",
    "DoConfigServersDialog", "DoAutoMigrate", "RemoteScheduleManager", "DisconnectAll", "IsSilentMode",
    "SetSilentMode", "AddMessage", "GetFormattedMessages", "ClearMessages", "ParseParameters", "GetParameter",
    "FreeParser", "LookupRWFormat"};

static void* entry[EntryCount];

typedef int (*IntOfText)(const char*);
typedef int (*IntOfNothing)(void);
typedef void (*Nothing)(void);
typedef int (*InitializeFn)(const char*, int);
typedef int (*PromptFn)(int, OPENFILENAME*, unsigned, const char*, char*, int);
typedef int (*OpenFn)(const char*, const char*, const char*, const char*, char*, char*);
typedef int (*SaveFn)(const char*, const char*, const char*, const char*, char*, const char*, const char*);
typedef int (*TextOutFn)(const char*, char*);
typedef void (*VoidTextOutFn)(const char*, char*);
typedef const char* (*TextFn)(void);
typedef void (*SetIntFn)(int);
typedef void (*AddFn)(const char*);
typedef void (*ParseFn)(void**, const char*);
typedef const char* (*GetParameterFn)(void*, const char*);
typedef void (*FreeParserFn)(void*);
typedef void (*MigrateFn)(int, int (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                                       const char*, int));
typedef void (*SchedulesFn)(const char*, const char*, const char*, const char*);

#define CALL(type, name) ((type)entry[name])

enum { kTextBytes = 16384, kCheckBytes = 21 };

static char metadata[kTextBytes];

static const char* Field(char** fields, int count, int at)
{
    if (at >= count || strcmp(fields[at], "-") == 0)
        return NULL;
    return fields[at];
}

static int Split(char* line, char** fields, int most)
{
    int count = 0;
    char* at = line;
    while (count < most) {
        fields[count++] = at;
        char* tab = strchr(at, '\t');
        if (tab == NULL)
            break;
        *tab = '\0';
        at = tab + 1;
    }
    return count;
}

static int Migrated(const char* path, const char* second, const char* third, const char* user, const char* password,
                    const char* olapUser, const char* olapPassword, int olap)
{
    (void)path, (void)second, (void)third, (void)user, (void)password, (void)olapUser, (void)olapPassword, (void)olap;
    return 1;
}

/* The editor's import: its record, filter and help id. */
static void Prompt(int open)
{
    char file[256] = "", title[257] = "";
    OPENFILENAME record;
    memset(&record, 0, sizeof record);
    record.lStructSize = sizeof record;
    record.lpstrFile = file;
    record.nMaxFile = sizeof file;
    record.lpstrFileTitle = title;
    record.nMaxFileTitle = sizeof title;
    record.lpstrTitle = "Import from Kestrova Server";
    record.nFilterIndex = 1;
    printf("%d\n", CALL(PromptFn, DoPromptFileName)(open, &record, 1472,
                                                    "Kestrova Query Files (*.dbq)|*.dbq|All Files (*.*)|*.*||",
                                                    open ? NULL : metadata, 0));
}

static void OpenRemote(char** f, int n)
{
    char check[kCheckBytes + 1];
    memset(check, 0, sizeof check);
    const int rc = CALL(OpenFn, OpenFromRemoteFile)(Field(f, n, 1), Field(f, n, 2), Field(f, n, 3), Field(f, n, 4),
                                                    check, metadata);
    printf("%d|%s\n", rc, check);
}

static void SaveRemote(char** f, int n)
{
    char check[kCheckBytes + 1];
    memset(check, 0, sizeof check);
    strncpy(check, Field(f, n, 5) != NULL ? Field(f, n, 5) : "", kCheckBytes);
    const int rc = CALL(SaveFn, SaveToRemoteFile)(Field(f, n, 1), Field(f, n, 2), Field(f, n, 3), Field(f, n, 4),
                                                  check, Field(f, n, 6), Field(f, n, 7));
    printf("%d|%s\n", rc, check);
}

static void Messages(void)
{
    const char* text = CALL(TextFn, GetFormattedMessages)();
    for (const char* at = text != NULL ? text : ""; *at != '\0'; ++at)
        putchar(*at == '\n' ? '/' : *at);
    putchar('\n');
    CALL(Nothing, ClearMessages)();
}

static void Parameter(char** f, int n)
{
    void* parser = NULL;
    CALL(ParseFn, ParseParameters)(&parser, Field(f, n, 1));
    const char* value = CALL(GetParameterFn, GetParameter)(parser, Field(f, n, 2));
    printf("%s\n", value != NULL ? value : "-");
    CALL(FreeParserFn, FreeParser)(parser);
}

static int Texts(char** f, int n)
{
    const char* c = f[0];
    if (strcmp(c, "props") == 0) {
        CALL(VoidTextOutFn, GetPublishedProperties)(Field(f, n, 1), metadata);
        printf("%zu\n", strlen(metadata));
    } else if (strcmp(c, "title") == 0) {
        strncpy(metadata, Field(f, n, 2) != NULL ? Field(f, n, 2) : "", kTextBytes - 1);
        CALL(VoidTextOutFn, UpdateMetadataFileElement)(Field(f, n, 1), metadata);
        printf("%s\n", metadata);
    } else if (strcmp(c, "subst") == 0) {
        CALL(VoidTextOutFn, SubstituteVariables)(Field(f, n, 1), metadata);
        printf("%s\n", metadata);
    } else if (strcmp(c, "update") == 0) {
        printf("%d\n", CALL(TextOutFn, UpdatePublishedProperties)(Field(f, n, 1), metadata));
    } else {
        return 0;
    }
    return 1;
}

static int Checks(char** f, int n)
{
    static const struct {
        const char* command;
        int name;
    } checks[] = {{"remote", IsRemoteFile}, {"exists", RemoteFileExists}, {"validate", ValidateOutputFileName},
                  {"pcfile", SaveToPCFile}, {"format", LookupRWFormat}};
    for (size_t i = 0; i < sizeof checks / sizeof checks[0]; ++i)
        if (strcmp(f[0], checks[i].command) == 0) {
            printf("%d\n", CALL(IntOfText, checks[i].name)(Field(f, n, 1)));
            return 1;
        }
    return 0;
}

static int Windows(char** f)
{
    if (strcmp(f[0], "servers") == 0)
        CALL(Nothing, DoConfigServersDialog)();
    else if (strcmp(f[0], "migrate") == 0)
        CALL(MigrateFn, DoAutoMigrate)(1, Migrated);
    else if (strcmp(f[0], "schedules") == 0)
        CALL(SchedulesFn, RemoteScheduleManager)(NULL, NULL, NULL, NULL);
    else
        return 0;
    printf("done\n");
    return 1;
}

static int Frame(char** f, int n)
{
    if (strcmp(f[0], "appname") == 0) {
        CALL(IntOfText, SetApplicationName)(Field(f, n, 1));
        printf("%s\n", CALL(TextFn, GetApplicationName)());
    } else if (strcmp(f[0], "silent") == 0) {
        CALL(SetIntFn, SetSilentMode)(atoi(f[1]));
        printf("%d\n", CALL(IntOfNothing, IsSilentMode)());
    } else if (strcmp(f[0], "add") == 0) {
        CALL(AddFn, AddMessage)(Field(f, n, 1));
        printf("added\n");
    } else if (strcmp(f[0], "messages") == 0) {
        Messages();
    } else if (strcmp(f[0], "param") == 0) {
        Parameter(f, n);
    } else {
        return 0;
    }
    return 1;
}

static void Run(char* line)
{
    char* f[8];
    const int n = Split(line, f, 8);
    if (strcmp(f[0], "open") == 0)
        OpenRemote(f, n);
    else if (strcmp(f[0], "save") == 0)
        SaveRemote(f, n);
    else if (strcmp(f[0], "prompt") == 0)
        Prompt(atoi(f[1]));
    else if (!Texts(f, n) && !Checks(f, n) && !Windows(f) && !Frame(f, n))
        printf("unknown command %s\n", f[0]);
    fflush(stdout);
}

int main(int argc, char** argv)
{
    void* module = argc > 1 ? dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) : NULL;
    if (module == NULL) {
        fprintf(stderr, "cannot load the module: %s\n", dlerror());
        return 2;
    }
    for (int i = 0; i < EntryCount; ++i)
        if ((entry[i] = dlsym(module, kNames[i])) == NULL) {
            printf("missing %s\n", kNames[i]);
            dlclose(module);
            return 3;
        }
    printf("bound %d\n", EntryCount);
    printf("%d\n", CALL(InitializeFn, InitializeApp)("Ostrane", 66));
    fflush(stdout);
    static char line[1 << 16];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] != '\0')
            Run(line);
    }
    CALL(IntOfNothing, ShutdownApp)();
    CALL(Nothing, DisconnectAll)();
    dlclose(module);
    printf("closed\n");
    return 0;
}
