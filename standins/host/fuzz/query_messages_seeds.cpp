// Writes the seeds of the query-object message fuzzer: conversion messages
// in the counted form the stand-in hands back with a query object's SQL
// text, written by its own writer from stored messages one a line.
#include "KvSeedWriter.h"
#include "query_objects.h"

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    kvseeds::Write(folder, "two_messages", kvhost::countedMessages("Hello\nBye"));
    kvseeds::Write(folder, "conversion",
                   kvhost::countedMessages("QWM2701 Query converted with changes.\n"
                                           "QWM2712 Column heading for PRICE was cut.\n\n"
                                           "QWM2725 Report break 2 was dropped."));
    kvseeds::Write(folder, "accented", kvhost::countedMessages("Colonne \xC3\xA9tendue"));
    return 0;
}
