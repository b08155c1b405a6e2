// The bridge's own small utilities: the list of native addresses handed out
// by position, and text conversion between standard UTF-8 and Java strings.
#pragma once

#include <jni.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvojdbc {

// Addresses kept by position; positions start at 1, 0 means none, and a
// position stays valid while other entries come and go.
class ptrList {
public:
    int AddNext(void* p);
    void* GetAt(int pos) const;
    void SetAt(int pos, void* p);
    void RemoveAt(int pos);

private:
    std::vector<void*> slots_;
    std::vector<int> free_;
};

// Java strings from and to standard UTF-8 (not JNI's modified form).
struct JNIConvert {
    // A new Java string; malformed bytes become U+FFFD. Null when the VM has no room.
    static jstring nativeToJava(JNIEnv* env, std::string_view utf8);
    // The text of a Java string; an unpaired surrogate becomes U+FFFD.
    static std::string javaToNative(JNIEnv* env, jstring s);
};

// The longest prefix of at most max bytes that ends between characters.
std::size_t utf8Cut(std::string_view s, std::size_t max);

} // namespace kvojdbc
