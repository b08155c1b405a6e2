/*
 * Gives access by position, answering a bad index with null.
 */
#include "IDOMNodeList.h"

IDOMNode* IDOMNodeList::Item(long index) const
{
    if (index < 0 || index >= GetLength())
        return nullptr;
    return m_nodes[static_cast<size_t>(index)];
}
