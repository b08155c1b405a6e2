/*
 * Builds the scanner's buffer three bytes longer than the text, so null text or a negative length
 * still yields a blank and two NULs.
 */
#include "KvlMemBuffer.h"

#include <cstring>

void KvlMemBuffer::yy_buf_set_(const char* text, int length)
{
    if (!text || length < 0)
        length = 0;
    m_text.resize(static_cast<size_t>(length) + 3);
    if (length > 0)
        std::memcpy(m_text.data(), text, static_cast<size_t>(length));
    m_text[static_cast<size_t>(length)] = ' ';
    m_text[static_cast<size_t>(length) + 1] = '\0';
    m_text[static_cast<size_t>(length) + 2] = '\0';
}

void KvlMemBuffer::yy_file_rewind()
{
    m_text.clear();
}
