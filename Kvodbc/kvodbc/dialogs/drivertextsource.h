// The dialogs' text source: captions and control texts by template and
// control id, and strings by id, all asked of the driver's language module.
#pragma once

#include "KvDialogTexts.h"
#include "kvodbcdlg.h"

class DriverTextSource : public KvDialogTextSource {
public:
    explicit DriverTextSource(const KvoDlgTexts& texts) : m_texts(texts) {}
    bool FindCaption(unsigned templateId, QString& caption) const override;
    bool FindControlText(unsigned templateId, unsigned controlId, QString& text) const override;
    bool FindString(unsigned id, QString& text) const override;

private:
    KvoDlgTexts m_texts;
};
