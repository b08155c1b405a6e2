/* An OLAP engine's view of the data feed: loads the module by path, binds
   the seventeen entry points by name (its own prototypes, no header of the
   module), and two of the frame's to read the boxes it answered, and runs the commands it reads, one a line, printing each answer
   on one line. Handles are named by the number of the line that first gave them.

     init USER PASSWORD SERVER       -> rc
     user                             -> name
     model NAME                       -> handle number or -1
     columns M                        -> one line per column: name|type|class|lookup|flag, then "end"
     column M J                       -> rc (GetColumnInfo of a single index)
     restrict M J TYPE V1<TAB>V2...   -> rc (no values after TYPE: none)
     lookup M J                       -> handle number and column count, or -1
     data M                           -> handle number and column count, or -1
     cells D ROWS COLS                -> per cell: string rc|text float rc|value integer rc|value date rc|value
     cell D I J                       -> the four readers of one cell, buffers pre-filled with 'Z' and 7.5
     freedata D | freemodel M | freeall | shutdown | rolap | measures
     messages                         -> the boxes the module answered itself, line feeds as "/", then cleared
*/
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int (*InitializeFn)(void**, const char*, const char*, const char*);
typedef const char* (*UserNameFn)(void*, void*);
typedef void* (*LoadModelFn)(void*, const char*, void*, void*, void*);
typedef int (*GetColumnInfoFn)(void*, void*, unsigned short, char*, unsigned short*, unsigned short*, char*,
                               unsigned char*);
typedef int (*GetMeasuresNameFn)(void*, void*, void*);
typedef int (*SetColumnInfoFn)(void*, void*, unsigned short, unsigned char, unsigned int, const char**);
typedef void* (*LoadLookupFn)(void*, void*, unsigned short, unsigned short*);
typedef void* (*LoadDataFn)(void*, void*, unsigned short*);
typedef int (*GetNextStringFn)(void*, void*, long, long, char*);
typedef int (*GetNextDoubleFn)(void*, void*, long, long, double*);
typedef int (*GetNextIntegerFn)(void*, void*, long, long, int32_t*);
typedef int (*FreeDataFn)(void*, void*);
typedef int (*FreeModelFn)(void*, void*);
typedef int (*FreeAllFn)(void*);
typedef int (*RolapFreeFn)(void*, void*);
typedef int (*ShutdownFn)(void);
typedef const char* (*MessagesFn)(void);
typedef void (*ClearFn)(void);

static struct {
    InitializeFn Initialize;
    UserNameFn UserName;
    LoadModelFn LoadModel;
    GetColumnInfoFn GetColumnInfo;
    GetMeasuresNameFn GetMeasuresName;
    SetColumnInfoFn SetColumnInfo;
    LoadLookupFn LoadLookup;
    LoadDataFn LoadData;
    GetNextStringFn GetNextString;
    GetNextDoubleFn GetNextFloat;
    GetNextIntegerFn GetNextInteger;
    GetNextDoubleFn GetNextDate;
    FreeDataFn FreeData;
    FreeModelFn FreeModel;
    FreeAllFn FreeAll;
    RolapFreeFn ROLAPFree;
    ShutdownFn Shutdown;
    MessagesFn GetFormattedMessages;
    ClearFn ClearMessages;
} feed;

#define MAX_HANDLES 256
static void* handles[MAX_HANDLES];
static int freed[MAX_HANDLES];
static void* server;

static void* bind(void* module, const char* name)
{
    void* entry = dlsym(module, name);
    if (entry == NULL) {
        fprintf(stderr, "feed_client: no entry point %s\n", name);
        exit(2);
    }
    return entry;
}

static void bindAll(void* module)
{
    feed.Initialize = (InitializeFn)bind(module, "Initialize");
    feed.UserName = (UserNameFn)bind(module, "UserName");
    feed.LoadModel = (LoadModelFn)bind(module, "LoadModel");
    feed.GetColumnInfo = (GetColumnInfoFn)bind(module, "GetColumnInfo");
    feed.GetMeasuresName = (GetMeasuresNameFn)bind(module, "GetMeasuresName");
    feed.SetColumnInfo = (SetColumnInfoFn)bind(module, "SetColumnInfo");
    feed.LoadLookup = (LoadLookupFn)bind(module, "LoadLookup");
    feed.LoadData = (LoadDataFn)bind(module, "LoadData");
    feed.GetNextString = (GetNextStringFn)bind(module, "GetNextString");
    feed.GetNextFloat = (GetNextDoubleFn)bind(module, "GetNextFloat");
    feed.GetNextInteger = (GetNextIntegerFn)bind(module, "GetNextInteger");
    feed.GetNextDate = (GetNextDoubleFn)bind(module, "GetNextDate");
    feed.FreeData = (FreeDataFn)bind(module, "FreeData");
    feed.FreeModel = (FreeModelFn)bind(module, "FreeModel");
    feed.FreeAll = (FreeAllFn)bind(module, "FreeAll");
    feed.ROLAPFree = (RolapFreeFn)bind(module, "ROLAPFree");
    feed.Shutdown = (ShutdownFn)bind(module, "Shutdown");
    feed.GetFormattedMessages = (MessagesFn)bind(module, "GetFormattedMessages");
    feed.ClearMessages = (ClearFn)bind(module, "ClearMessages");
}

/* A handle by its line number; an unknown number is a forged handle. */
static void* handleAt(const char* number)
{
    long n = strtol(number, NULL, 10);
    return n > 0 && n < MAX_HANDLES && handles[n] != NULL ? handles[n] : (void*)(intptr_t)(0x5eed0 + n);
}

static void keep(int line, void* handle, const char* extra)
{
    if (handle == (void*)-1) {
        printf("-1\n");
        return;
    }
    for (int n = 1; n < MAX_HANDLES; ++n)
        if (handles[n] == handle && !freed[n]) {
            printf("%d%s\n", n, extra);
            return;
        }
    if (line < MAX_HANDLES)
        handles[line] = handle;
    printf("%d%s\n", line, extra);
}

/* A freed handle's name stays for the test to use again (forged by then),
   but no new handle is matched against its old address. */
static void forget(const char* number, int rc)
{
    long n = strtol(number, NULL, 10);
    if (rc == 0 && n > 0 && n < MAX_HANDLES)
        freed[n] = 1;
    printf("%d\n", rc);
}

static void columns(void* model)
{
    for (unsigned short j = 0;; ++j) {
        char name[512], lookup[512];
        unsigned short type = 99, dataClass = 99;
        unsigned char flag = 9;
        if (feed.GetColumnInfo(server, model, j, name, &type, &dataClass, lookup, &flag) != 0)
            break;
        printf("%s|%u|%u|%s|%u\n", name, type, dataClass, lookup, flag);
    }
    printf("end\n");
}

static void restrict_(void* model, unsigned short j, unsigned char type, char* list)
{
    const char* values[64];
    unsigned int count = 0;
    for (char* value = list != NULL ? strtok(list, "\t") : NULL; value != NULL && count < 64;
         value = strtok(NULL, "\t"))
        values[count++] = value;
    printf("%d\n", feed.SetColumnInfo(server, model, j, type, count, values));
}

static void cell(void* data, long i, long j, int prefilled)
{
    char text[256];
    double number = 7.5, date = 7.5;
    int32_t integer = 75;
    if (prefilled)
        memset(text, 'Z', sizeof text - 1), text[sizeof text - 1] = '\0';
    else
        text[0] = '\0';
    int s = feed.GetNextString(server, data, i, j, text);
    int f = feed.GetNextFloat(server, data, i, j, &number);
    int n = feed.GetNextInteger(server, data, i, j, &integer);
    int d = feed.GetNextDate(server, data, i, j, &date);
    printf("%d|%s\t%d|%.17g\t%d|%d\t%d|%.17g\n", s, text, f, number, n, (int)integer, d, date);
}

static void cells(void* data, long rows, long cols)
{
    for (long i = 0; i < rows; ++i)
        for (long j = 0; j < cols; ++j)
            cell(data, i, j, 0);
}

static void run(int line, char* text)
{
    char* words[5] = {NULL};
    char* rest = text;
    for (int w = 0; w < 5 && rest != NULL; ++w) {
        words[w] = strsep(&rest, " ");
        if (w == 3 && strcmp(words[0], "restrict") == 0)
            break;
    }
    const char* c = words[0];
    unsigned short count = 0;
    char extra[32];
    if (strcmp(c, "init") == 0)
        printf("%d\n", feed.Initialize(&server, words[1], words[2], words[3]));
    else if (strcmp(c, "user") == 0)
        printf("%s\n", feed.UserName(server, NULL));
    else if (strcmp(c, "model") == 0)
        keep(line, feed.LoadModel(server, words[1], NULL, NULL, NULL), "");
    else if (strcmp(c, "columns") == 0)
        columns(handleAt(words[1]));
    else if (strcmp(c, "column") == 0) {
        char name[512], lookup[512];
        unsigned short type = 0, dataClass = 0;
        unsigned char flag = 0;
        printf("%d\n", feed.GetColumnInfo(server, handleAt(words[1]), (unsigned short)atoi(words[2]), name, &type,
                                          &dataClass, lookup, &flag));
    } else if (strcmp(c, "restrict") == 0)
        restrict_(handleAt(words[1]), (unsigned short)atoi(words[2]), (unsigned char)atoi(words[3]), rest);
    else if (strcmp(c, "lookup") == 0) {
        void* data = feed.LoadLookup(server, handleAt(words[1]), (unsigned short)atoi(words[2]), &count);
        snprintf(extra, sizeof extra, " %u", count);
        keep(line, data, extra);
    } else if (strcmp(c, "data") == 0) {
        void* data = feed.LoadData(server, handleAt(words[1]), &count);
        snprintf(extra, sizeof extra, " %u", count);
        keep(line, data, extra);
    } else if (strcmp(c, "cells") == 0)
        cells(handleAt(words[1]), atol(words[2]), atol(words[3]));
    else if (strcmp(c, "cell") == 0)
        cell(handleAt(words[1]), atol(words[2]), atol(words[3]), 1);
    else if (strcmp(c, "freedata") == 0)
        forget(words[1], feed.FreeData(server, handleAt(words[1])));
    else if (strcmp(c, "freemodel") == 0)
        forget(words[1], feed.FreeModel(server, handleAt(words[1])));
    else if (strcmp(c, "freeall") == 0)
        printf("%d\n", feed.FreeAll(server));
    else if (strcmp(c, "shutdown") == 0)
        printf("%d\n", feed.Shutdown());
    else if (strcmp(c, "rolap") == 0)
        printf("%d\n", feed.ROLAPFree(NULL, NULL));
    else if (strcmp(c, "messages") == 0) {
        for (const char* at = feed.GetFormattedMessages(); *at != '\0'; ++at)
            putchar(*at == '\n' ? '/' : *at);
        putchar('\n');
        feed.ClearMessages();
    } else if (strcmp(c, "measures") == 0)
        printf("%d\n", feed.GetMeasuresName(NULL, NULL, NULL));
    else
        printf("unknown command %s\n", c);
    fflush(stdout);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: feed_client MODULE < commands\n");
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == NULL) {
        fprintf(stderr, "feed_client: %s\n", dlerror());
        return 2;
    }
    bindAll(module);
    char line[20000];
    for (int number = 1; fgets(line, sizeof line, stdin) != NULL; ++number) {
        line[strcspn(line, "\n")] = '\0';
        if (line[0] != '\0')
            run(number, line);
    }
    dlclose(module);
    return 0;
}
