// Descriptor: one query column that carries an extended host attribute (its
// qualified name, the kind of attribute and that kind's display text), and
// DescriptorArray, the owning list the HasExtendedColumns family fills.
#pragma once

#include "KvsqlExport.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

#include <cstdint>

// The external catalog asked about; only the host's own is answered.
enum ExternalCatalogType : std::int32_t { HostExtendedCatalog = 0 };

class KVSQL_EXPORT Descriptor {
public:
    enum DescriptorType : std::int32_t {
        AssociativeJoinDescriptor = 0,
        DisplayDecimalDescriptor = 1,
        RazRabDescriptor = 2,
        NoDescriptor = 3
    };

    Descriptor() = default;
    Descriptor(const char* name, DescriptorType type);

    const CString& Name() const { return m_name; }
    void Name(const char* name) { m_name = name; }
    const CString& Description() const { return m_description; }
    DescriptorType Type() const { return m_type; }
    // Sets the type and the display text of that type (empty for any value
    // other than the three attribute kinds).
    void Type(DescriptorType type);

private:
    CString m_name;
    CString m_description;
    DescriptorType m_type = NoDescriptor;
};

class KVSQL_EXPORT DescriptorArray {
public:
    DescriptorArray() = default;
    DescriptorArray(const DescriptorArray&) = delete;
    DescriptorArray& operator=(const DescriptorArray&) = delete;
    virtual ~DescriptorArray();

    // Appends a copy; its description is kept as it is, not recomputed.
    void Add(const Descriptor& descriptor);
    // index lies within 0 .. Size() - 1.
    Descriptor& At(int index);
    int Size() const { return m_descriptors.GetSize(); }

private:
    CPtrArray m_descriptors;
};
