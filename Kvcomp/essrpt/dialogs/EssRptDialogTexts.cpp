#include "EssRptDialogTexts.h"

#include "EssRptTexts.h"

namespace {

// Asks the module set now, so a window made before the module was loaded
// (or after it was freed) still finds its texts along the program's order.
class LibraryTextSource : public KvDialogTextSource {
public:
    bool FindCaption(unsigned templateId, QString& caption) const override
    {
        return KvResourceTextSource(EssRptTexts::Module()).FindCaption(templateId, caption);
    }
    bool FindControlText(unsigned templateId, unsigned controlId, QString& text) const override
    {
        return KvResourceTextSource(EssRptTexts::Module()).FindControlText(templateId, controlId, text);
    }
    bool FindString(unsigned id, QString& text) const override
    {
        return KvResourceTextSource(EssRptTexts::Module()).FindString(id, text);
    }
};

} // namespace

const KvDialogTextSource& EssRptDialogTexts::Source()
{
    static const LibraryTextSource source;
    return source;
}
