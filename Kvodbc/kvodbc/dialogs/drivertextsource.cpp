/*
 * Answers the dialogs' text lookups from the driver's two callbacks, either of which may be null.
 * Found converts a result from UTF-8 and leaves the caller's text untouched when there is none.
 */
#include "drivertextsource.h"

namespace {
bool Found(const char* found, QString& text)
{
    if (found == nullptr)
        return false;
    text = QString::fromUtf8(found);
    return true;
}
} // namespace

bool DriverTextSource::FindCaption(unsigned templateId, QString& caption) const
{
    return m_texts.dialogText != nullptr && Found(m_texts.dialogText(templateId, 0), caption);
}

bool DriverTextSource::FindControlText(unsigned templateId, unsigned controlId, QString& text) const
{
    // Control id 0 asks the callback for the caption, so it is refused here.
    return m_texts.dialogText != nullptr && controlId != 0 && Found(m_texts.dialogText(templateId, controlId), text);
}

bool DriverTextSource::FindString(unsigned id, QString& text) const
{
    return m_texts.string != nullptr && Found(m_texts.string(static_cast<int>(id)), text);
}
