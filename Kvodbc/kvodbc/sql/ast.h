// Ast: a node of the driver's parse tree. A node owns its first child and its
// next peer; children are addressed by position from 0. The walk order
// (node, children, following peers) is the order of the rebuilt text and of
// the serialised tree the host reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

class YXlate;

class Ast {
public:
    Ast(int type, const char* text, int length, int space);
    Ast(int type, const std::string& text, int space);
    Ast(int type, Ast* child, int space);
    Ast(const Ast& other); // deep: children, and peers of copied children
    Ast& operator=(const Ast&) = delete;
    ~Ast(); // unhooks from prev, deletes children and following peers

    // Nodes come and go by the thousand in every parse; each thread keeps
    // freed nodes for reuse.
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, size_t size);
    static void operator delete(void* p, const std::nothrow_t&) noexcept; // a constructor that threw

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    int space() const { return space_; }
    bool hasSymbol() const { return hasSymbol_ != 0; }
    const std::string& symbol() const { return symbol_; }
    Ast* peer() const { return peer_; }
    Ast* child() const { return child_; }
    Ast* prev() const { return prev_; }
    int index() const { return index_; }

    void setSymbol(const char* text, int length, int type, int space);
    void setSymbol(const std::string& text, int type, int space);
    void setSpace(int flag) { space_ = flag ? 1 : 0; }
    void appendSymbol(const std::string& text);

    Ast* getNode(int n) const;
    int numNodes() const;
    void getChildSym(std::string& out, int n) const;
    int getChildType(int n) const;
    void setChildSpace(int n, int flag);
    Ast* setChildType(int n, int type);
    void setChildSym(int n, const char* text, int length, int type, int space);
    void setChildSym(int n, const std::string& text, int type, int space);
    void deleteNode(int n);
    Ast* removeNode(int n);
    void insertNode(Ast* node, int n);
    void appendNode(Ast* node) { insertNode(node, numNodes()); }
    void assimilateNode(Ast* other);
    void collapse(const char* suffix = nullptr);
    void collapseChildSym(int n, const char* suffix);

    int numRefs(int type) const;
    int numInnerRefs(int type) const;
    Ast* findRef(int type, int n);
    Ast* findInnerRef(int type, int n);
    int countTreeNodes() const;

    int getStrLen(int type = 0, int n = 0);
    int getStr(char* buffer, int size, int type = 0, int n = 0);
    void getStr(std::string& out, int type = 0, int n = 0);

    // Entries of 5 16-bit fields; 0 when the tree has more than max nodes.
    int serializeTree(uint8_t* entries, int max, bool bigEndian);

    // Links a free node as this node's first child or next peer.
    void linkChild(Ast* child) { hookChild(child); }
    void linkPeer(Ast* peer) { hookPeer(peer); }
    // The table-reference list of a statement for the host's prepare
    // (names translated to the host code page when a translator is given);
    // returns its size in bytes.
    int getTableRefList(std::vector<uint8_t>& out, YXlate* translator);

    // Detaches this node's peer chain and hands it to the caller.
    Ast* takePeers();
    // Detaches this node's children (a chain of peers) and hands them over.
    Ast* takeChildren();
    // Appends a peer chain after this node's last peer.
    void appendPeers(Ast* chain);

private:
    friend class AstWalk;
    void hookChild(Ast* child);
    void hookPeer(Ast* peer);
    void unhook();
    static void deleteChain(Ast* first);

    int32_t type_ = 0;
    uint8_t space_ = 0;
    uint8_t hasSymbol_ = 0;
    std::string symbol_;
    Ast* peer_ = nullptr;
    Ast* child_ = nullptr;
    int32_t linkKind_ = 0; // 0 root, 1 child of prev_, 2 peer of prev_
    Ast* prev_ = nullptr;
    int32_t index_ = 0;
};

// Depth-first walk over a node and its descendants (never its own peers).
class AstWalk {
public:
    explicit AstWalk(Ast* start) : start_(start), next_(start) {}
    // Inline: every pass and every text walks the whole tree with it.
    Ast* next()
    {
        Ast* node = next_;
        if (node)
            next_ = node->child_ ? node->child_ : following(node);
        return node;
    }

private:
    // The next node after a node's subtree: its peer, or an ancestor's.
    Ast* following(Ast* n) const;

    Ast* start_;
    Ast* next_;
};
