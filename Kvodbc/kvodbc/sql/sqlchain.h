// The grammar's value: a chain of sibling nodes, so that a rule can hand its
// right-hand side on as children without wrapping it.
#pragma once

#include <initializer_list>
#include <string>

class Ast;

namespace sqlgram {

struct Chain {
    Ast* head = nullptr;
    Ast* tail = nullptr;
    int level = 0; // an operator chain still open at this level; 0 when closed
};

// Node allocation that never throws: a node that cannot be made is counted
// as a failure of the running parse (per thread), which then refuses the tree.
Ast* newNode(int type, const char* text, int length, int space);
Ast* newNode(int type, const std::string& text, int space);
Ast* copyNode(const Ast& node);
void resetAllocationFailures();
// Counts a failure that a builder caught: actions never throw, since the
// parser would free again what they already took.
void noteAllocationFailure();
bool allocationFailed();

Chain single(Ast* node);
// Joins chains in order; empty chains are skipped.
Chain cat(std::initializer_list<Chain> parts);
// One rule node of the type over the chains.
Chain node(int type, std::initializer_list<Chain> parts);
// Frees a chain and everything under it.
void drop(Chain chain);
int length(Chain chain);
// Retypes the head node.
Chain retype(Chain chain, int type);
// Detaches the chain's head node from its followers.
Ast* detach(Chain chain);

} // namespace sqlgram
