// The texts the writers and the format tables ask for.
#pragma once

#include <mfc/KvHooks.h>

// The English texts of the data files and the SQL components, installed as
// the string loader for the life of the object.
class DataFileTextLoader {
public:
    DataFileTextLoader();
    ~DataFileTextLoader();

private:
    KvStringLoader fPrevious;
};
