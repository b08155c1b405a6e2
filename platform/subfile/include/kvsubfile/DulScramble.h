#pragma once
// The key stream that scrambles container pages and KVBASE's scrambled
// files: built from a password, XORed over the data a word at a time.
#include <memory>
#include <string>
#include <vector>

namespace DulScramble {

// block = the keyLength-byte key stream of password, then a work area of the same size.
void BuildKey(const std::string& password, unsigned keyLength, std::vector<char>& block);
// The key of password and keyLength, shared by every caller of the process that asks alike.
std::shared_ptr<const std::vector<char>> SharedKey(const std::string& password, unsigned keyLength);

// Scrambles whole words from key word firstWord on; returns the next word.
unsigned EncryptWords(const char* key, unsigned keyLength, const char* from, char* to, unsigned words,
                      unsigned firstWord);
// Scrambles the last count (< 4) bytes that follow the words up to nextWord.
void EncryptTail(const char* key, unsigned keyLength, const char* from, char* to, unsigned count, unsigned nextWord);
// Scrambles or unscrambles count bytes; the key stream starts at 0 each call.
void Encrypt(const char* key, unsigned keyLength, const char* from, char* to, unsigned count);

} // namespace DulScramble
