// Ast: a node of the stored-SQL parse tree. A node owns its first child and
// its next peer; `prev` is the node whose child or peer field holds it.
// Leaves carry token texts; rebuilt text is the leaves in pre-order, a blank
// before each leaf that asks for one. Walks and destruction use no stack.
#pragma once

#include "RxpsrExport.h"

#include <mfc/CString.h>

#include <cstddef>
#include <new>

class RXPSR_EXPORT Ast {
public:
    Ast(int type, const char* text, int len, int space);
    Ast(int type, const CString& text, int space);
    Ast(int type, Ast* child, int space);
    // Deep copy of the node, its subtree and its following peers.
    Ast(const Ast& other);
    // Deep copy of `other`'s code, flags, text and subtree; this node keeps
    // its own place (prev and peer) in its tree.
    Ast& operator=(const Ast& other);
    // Unhooks from prev, then frees the subtree and all following peers.
    ~Ast();

    // Nodes come and go by the thousand in every parse; each thread keeps
    // freed nodes for reuse.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, std::size_t size);
    static void operator delete(void* p, const std::nothrow_t&) noexcept;

    int getType() const { return type_; }
    void setType(int type) { type_ = type; }
    int isLeafNode() const { return leaf_; }
    int hasSpace() const { return space_; }
    CString& getSym() { return sym_; }
    void getSym(CString& out) const { out = sym_; }
    void setSymbol(const char* text, int len, int type, int space);
    void setSymbol(const CString& text, int type, int space);
    void replaceSymbol(const CString& text) { sym_ = text; }
    void setSpace(int space) { space_ = space ? 1 : 0; }

    Ast* getChild() const { return child_; }
    Ast* getPeer() const { return peer_; }
    Ast* getPrev() const { return prev_; }
    int getLink() const { return link_; }
    void setChild(Ast* child);
    void setPeer(Ast* peer);

    Ast* getNode(int i) const;
    int numNodes() const;
    int getChildType(int i) const;
    Ast* setChildType(int i, int type);
    void getChildSym(CString& out, int i) const;
    void setChildSym(int i, const CString& text, int type, int space);
    void setChildSym(int i, const char* text, int len, int type, int space);
    void setChildSpace(int i, int space);
    void insertNode(Ast* node, int i);
    Ast* removeNode(int i);
    void deleteNode(int i);
    void assimilateNode(Ast*& other);
    void promoteChildSym();

    int numRefs(int code);
    int numInnerRefs(int code);
    Ast* findRef(int code, int n);
    Ast* findInnerRef(int code, int n);
    int getStrLen(int code = 0, int n = 0);
    int getStr(CString& out, int code = 0, int n = 0);
    int getStr(char* buf, int size, int code = 0, int n = 0);
    int countTreeNodes();
    int numParamMarkers();
    short numTableReferences();
    int getTableReferenceSummary(short i, CString& library, CString& table, CString& colonName,
                                 CString& correlationName);

private:
    friend class AstWalk;
    void unhook();
    Ast* cloneNode() const;
    static void destroyChain(Ast* first);
    // Rebuilt text of this node's subtree (peers excluded).
    void appendText(CString& out) const;
    int textLength() const;

    int type_ = 0;
    unsigned char space_ = 0;
    unsigned char leaf_ = 0;
    CString sym_;
    Ast* peer_ = nullptr;
    Ast* child_ = nullptr;
    int link_ = 0; // 0 not linked, 1 child of prev_, 2 peer of prev_
    Ast* prev_ = nullptr;
};
