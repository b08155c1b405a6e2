// The published-properties pages' reading and the sheet's folder-permission
// merge on any text: the first part of the input is an object's document,
// the rest the server's root (or the folder above's) document. Whatever is
// read is written again as a document that reads back.
#include "MetadataFields.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\x1d');
    const std::string object = input.substr(0, cut), root = cut == std::string::npos ? "" : input.substr(cut + 1);

    KvlMetaDataXml doc, rootDoc, merged;
    doc.ParseXml(object.c_str());
    filedlg::GeneralFields general;
    filedlg::SecurityFields security;
    general.LoadFromXml(doc);
    security.LoadFromXml(doc);

    rootDoc.ParseXml(root.c_str());
    std::vector<CString> keywords, readList, writeList;
    general.FillLists(rootDoc, keywords);
    security.FillLists(rootDoc, false, readList, writeList);
    merged.ParseXml(filedlg::MergeFolderPermission(object.c_str(), true, root.c_str()));
    security.FillLists(merged, true, readList, writeList);

    KvlMetaDataXml written;
    written.PrepareToAdd();
    general.SaveToXml(written);
    security.SaveToXml(written);
    KvlMetaDataXml again;
    if (!again.ParseXml(written.GetDocumentXml()))
        std::abort();
    return 0;
}
