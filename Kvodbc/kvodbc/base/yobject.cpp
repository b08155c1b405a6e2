/*
 * Gives the class library its shared behaviour: a default byte dump, descriptors that own copies
 * of their names, and the single null object. Each isA defined by the macro builds its descriptor
 * on the first call and returns that same one afterwards. Comparisons and dumps go through this
 * descriptor, so the number and size given there must fit the class.
 */
#include "yobject.h"

#include <cstdlib>
#include <cstring>

namespace {
// A null text is copied as an empty string, so the result is null only when malloc fails. The
// caller releases it with free.
char* CopyText(const char* text)
{
    const char* source = text ? text : "";
    size_t n = std::strlen(source) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, source, n);
    return copy;
}
} // namespace

int32_t YObject::ClassNumber() const { return isA().Number(); }

bool YObject::IsNullObject() const { return this == YNullObject::Instance(); }

std::ostream& YObject::printOn(std::ostream& os) const
{
    const YClass& cls = isA();
    os << cls.Name() << " [" << static_cast<const void*>(this) << "] " << std::dec
       << cls.Size() << " Bytes";
    os << std::hex << std::nouppercase;
    const auto* bytes = reinterpret_cast<const unsigned char*>(this);
    for (int32_t i = 0; i < cls.Size(); ++i) {
        if (i % 16 == 0)
            os << std::endl << "-- ";
        unsigned char b = bytes[i];
        // Byte 0x41 comes out as A(41) and byte 0x0a as .(a).
        os << (b < 0x20 ? '.' : static_cast<char>(b)) << '(' << static_cast<unsigned>(b) << ')';
    }
    os << std::endl;
    return os;
}

YClass::YClass(const char* name, const char* baseName, int32_t number, int32_t size)
    : name_(CopyText(name)), baseName_(CopyText(baseName)), number_(number), size_(size)
{
}

YClass::~YClass()
{
    std::free(name_);
    std::free(baseName_);
}

Y_DEFINE_CLASS(YClass, "YObject", 2)

std::ostream& YClass::printOn(std::ostream& os) const
{
    return os << "Class is: " << (name_ ? name_ : "") << '(' << std::dec << number_ << "):"
              << (baseName_ ? baseName_ : "") << std::endl;
}

bool YClass::isEqual(const YObject& other) const
{
    // 2 is YClass's own number from its definition above; the check must precede the cast.
    if (other.ClassNumber() != 2)
        return false;
    return static_cast<const YClass&>(other).number_ == number_;
}

YNullObject* YNullObject::Instance()
{
    // Never deleted: containers compare against this address until exit.
    static YNullObject* const instance = new YNullObject;
    return instance;
}

Y_DEFINE_CLASS(YNullObject, "YObject", 3)

std::ostream& YNullObject::printOn(std::ostream& os) const { return os << "(null object)"; }
