// Values of the DDE command grammar: a chain of peer nodes (usually one), so
// that a statement node can take the values of its arguments in order.
#pragma once

#include "DulAbstractSyntaxTree.h"

#include <initializer_list>

namespace ddecmd {

struct Seq {
    DulAbstractSyntaxTree* head = nullptr;
    DulAbstractSyntaxTree* tail = nullptr;
};

Seq Token(int code, const char* text, int length);
// A string token: the text between the quotes, doubled quotes made single.
Seq StringToken(const char* text, int length);
Seq Join(std::initializer_list<Seq> parts);
// A node of `code` over all the parts in order.
Seq Make(int code, std::initializer_list<Seq> parts);
// The value's node retyped to the code of its argument position; an omitted
// argument stays empty.
Seq Arg(Seq value, int code);
void Drop(Seq value);

} // namespace ddecmd
