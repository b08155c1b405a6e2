// Published metadata: the root document of DIR/rootmetadata.xml, and each
// file's or folder's document kept under DIR/metadata (numbered files named
// in DIR/metadata/index.txt, "PATH<TAB>FILE" a line, a folder's path ending
// in "/"), answering commands 4200 and 4300.
#pragma once

#include "records.h"

#include <map>
#include <string>

namespace kvanalysis {

struct Server;
struct Session;

class MetadataStore {
public:
    explicit MetadataStore(std::string dataFolder);
    // The stored document of a path ("/a/b" or "/a/"); empty when none.
    std::string get(const std::string& key) const;
    void put(const std::string& key, const std::string& document);
    // Forgets the documents of a path and of everything below it.
    void forget(const std::string& clean);
    std::string root() const;

private:
    void writeIndex() const;

    std::string folder_;
    std::string rootFile_;
    std::map<std::string, std::string> files_; // key to file name
    int next_ = 1;
};

std::string getMetadata(Server&, Session&, const Command&);    // 4200
std::string updateMetadata(Server&, Session&, const Command&); // 4300

} // namespace kvanalysis
