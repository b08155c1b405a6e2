// KVO32ENU: the English text catalogue of the driver, loaded by name from
// the driver's folder.
#include "kvo_texts.h"

#include <cstring>

// C linkage keeps the name unmangled and default visibility exports it, so the loader can find it
// by this exact name.
extern "C" __attribute__((visibility("default"))) const char* KvoCatalogueText(int id)
{
    return KvoTextById(id);
}

extern "C" __attribute__((visibility("default"))) const char* KvoCatalogueDialogText(unsigned templateId,
                                                                                   unsigned controlId)
{
    return KvoDialogTextById(templateId, controlId);
}

extern "C" __attribute__((visibility("default"))) const unsigned char* KvoCatalogueResource(const char* type,
                                                                                              int id, int* size)
{
    // Cleared before the type is checked, so a refused type leaves 0 rather than the caller's old
    // value. The type comparison is case-sensitive.
    if (size)
        *size = 0;
    if (!type || std::strcmp(type, "TRANSLATE") != 0)
        return nullptr;
    return KvoTranslateResource(id, size);
}
