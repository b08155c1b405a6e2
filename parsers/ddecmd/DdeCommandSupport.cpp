/*
 * Builds the values that grammar actions pass upward, each a peer chain known by its first and
 * last node, so Join can append without a search and Make can put a parent over the result.
 */
#include "DdeCommandSupport.h"

#include <new>

namespace ddecmd {

Seq Token(int code, const char* text, int length)
{
    auto* node = new DulAbstractSyntaxTree(code, CString(text, length), 1);
    return {node, node};
}

Seq StringToken(const char* text, int length)
{
    const char quote = text[0];
    CString content;
    char* out = content.GetBuffer(length);
    int n = 0;
    // The six bytes 'a''b' give the three bytes a'b.
    for (int i = 1; i < length - 1; ++i) {
        out[n++] = text[i];
        if (text[i] == quote)
            ++i; // a doubled quote stands for one
    }
    content.ReleaseBuffer(n);
    auto* node = new DulAbstractSyntaxTree(-53, content, 1);
    return {node, node};
}

// Empty parts are skipped: joining a, an empty value and b links a straight to b.
Seq Join(std::initializer_list<Seq> parts)
{
    Seq out;
    for (const Seq& part : parts) {
        if (!part.head)
            continue;
        if (out.tail)
            out.tail->SetPeer(part.head);
        else
            out.head = part.head;
        out.tail = part.tail;
    }
    return out;
}

Seq Make(int code, std::initializer_list<Seq> parts)
{
    Seq children = Join(parts);
    auto* node = new (std::nothrow) DulAbstractSyntaxTree(code, children.head);
    if (!node) {
        // No parent took the children, so they are freed before the throw.
        Drop(children);
        throw std::bad_alloc();
    }
    return {node, node};
}

Seq Arg(Seq value, int code)
{
    if (value.head)
        value.head->SetType(code);
    return value;
}

// The head's destructor frees its peers as well, so one delete covers the chain.
void Drop(Seq value)
{
    delete value.head;
}

} // namespace ddecmd
