// Descriptor and DescriptorArray. The display texts of the attribute kinds
// come from the host program's string table.
#include "Descriptor.h"

#include <mfc/KvHooks.h>

namespace {

unsigned DescriptionId(Descriptor::DescriptorType type)
{
    switch (type) {
    case Descriptor::AssociativeJoinDescriptor:
        return 22505;
    case Descriptor::DisplayDecimalDescriptor:
        return 22507;
    case Descriptor::RazRabDescriptor:
        return 22506;
    default:
        return 0;
    }
}

} // namespace

Descriptor::Descriptor(const char* name, DescriptorType type) : m_name(name)
{
    Type(type);
}

void Descriptor::Type(DescriptorType type)
{
    m_type = type;
    // Emptied first because a type whose id is 0, such as NoDescriptor, loads nothing and would
    // otherwise keep the previous kind's text.
    m_description.Empty();
    if (unsigned id = DescriptionId(type))
        KvLoadStringResource(id, m_description);
}

DescriptorArray::~DescriptorArray()
{
    // CPtrArray frees only its own pointer storage, so the copies made by Add are deleted here,
    // cast back to their real type.
    for (int i = 0; i < m_descriptors.GetSize(); ++i)
        delete static_cast<Descriptor*>(m_descriptors[i]);
}

void DescriptorArray::Add(const Descriptor& descriptor)
{
    // The copy lives on the heap, so a reference from At stays valid when the array grows.
    m_descriptors.Add(new Descriptor(descriptor));
}

Descriptor& DescriptorArray::At(int index)
{
    return *static_cast<Descriptor*>(m_descriptors[index]);
}
