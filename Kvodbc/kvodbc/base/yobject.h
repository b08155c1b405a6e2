// Root of the driver's class library: every class answers a class
// descriptor through a virtual call instead of compiler type information.
#pragma once

#include <cstdint>
#include <ostream>

class YClass;

class YObject {
public:
    virtual ~YObject() = default;
    virtual const YClass& isA() const = 0;
    virtual std::ostream& printOn(std::ostream& os) const;
    virtual bool isEqual(const YObject& other) const = 0;

    int32_t ClassNumber() const;
    bool IsNullObject() const;
};

class YSortable : public YObject {
public:
    virtual bool isLess(const YObject& other) const = 0;
};

// One static descriptor per class: names, class number and object size.
class YClass : public YObject {
public:
    YClass(const char* name, const char* baseName, int32_t number, int32_t size);
    ~YClass() override;
    YClass(const YClass&) = delete;
    YClass& operator=(const YClass&) = delete;

    const YClass& isA() const override;
    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject& other) const override;

    const char* Name() const { return name_; }
    const char* BaseName() const { return baseName_; }
    int32_t Number() const { return number_; }
    int32_t Size() const { return size_; }

private:
    char* name_;
    char* baseName_;
    int32_t number_;
    int32_t size_;
};

// The one empty-slot marker of every container and failed lookup.
class YNullObject final : public YObject {
public:
    static YNullObject* Instance();
    const YClass& isA() const override;
    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject&) const override { return true; }

private:
    YNullObject() = default;
};

inline YObject* YNull() { return YNullObject::Instance(); }
inline bool YIsNull(const YObject* o) { return o == nullptr || o == YNullObject::Instance(); }

inline std::ostream& operator<<(std::ostream& os, const YObject& o) { return o.printOn(os); }

// Declares and defines a class's isA with its descriptor.
#define Y_DECLARE_CLASS() const YClass& isA() const override
#define Y_DEFINE_CLASS(cls, base, number)                                        \
    const YClass& cls::isA() const {                                             \
        static const YClass descriptor(#cls, base, number, sizeof(cls));         \
        return descriptor;                                                       \
    }
