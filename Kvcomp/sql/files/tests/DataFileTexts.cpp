/*
 * Answers requests for a text by its id from two linked tables while a DataFileTextLoader lives,
 * and puts the previous loader back afterwards.
 */
#include "ContainerCells.h"

#include <KvResourceTable.h>

extern const KvResourcePart kvDataFileTexts;
extern const KvResourcePart kvSqlTexts;

static BOOL LoadText(UINT id, CString& text)
{
    // The data-file table is searched first, so it wins if both hold an id.
    for (const KvResourcePart* part : {&kvDataFileTexts, &kvSqlTexts}) {
        for (int i = 0; i < part->stringCount; ++i) {
            if (part->strings[i].id == id) {
                text = part->strings[i].text;
                return TRUE;
            }
        }
    }
    return FALSE;
}

DataFileTextLoader::DataFileTextLoader() : fPrevious(KvSetStringLoader(LoadText)) {}

DataFileTextLoader::~DataFileTextLoader()
{
    KvSetStringLoader(fPrevious);
}
