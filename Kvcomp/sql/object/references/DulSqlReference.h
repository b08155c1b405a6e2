// DulSqlReference: the base of the shared reference bodies (data source,
// table, column): the validation state, the links to dependent handles and
// their archive code, and the rule that decides when a name needs quotes.
#pragma once

#include "KvsqlExport.h"

#include <mfc/Arrays.h>
#include <mfc/CException.h>
#include <mfc/CObject.h>

#include <cstdint>

class DulDataSource;
class DulSqlError;
class DulString;

class KVSQL_EXPORT DulSqlReference : public CObject {
    DECLARE_SERIAL(DulSqlReference)

public:
    enum ValidationState : std::int32_t {
        NotValidated = 0,
        Valid = 1,
        LinksNotValid = 2,
        NotValid = 3,
        NotApplicable = 4
    };

    DulSqlReference() = default;
    // Copies the state; the copy starts without links.
    DulSqlReference(const DulSqlReference& other);
    ~DulSqlReference() override;

    void Serialize(CArchive& ar) override;

    // Copies the state only, never the links.
    virtual DulSqlReference& operator=(const DulSqlReference& other);
    virtual int operator==(const DulSqlReference& other) const;
    virtual int operator!=(const DulSqlReference& other) const { return !(*this == other); }

    // The base does not validate: state NotApplicable.
    virtual ValidationState Validate(DulSqlError& error, int force);
    // Every validated body overrides these two; the base throws
    // CNotSupportedException.
    virtual ValidationState ValidateLinks(DulSqlError& error);
    virtual void LinkReference(CObject* reference);
    virtual void Invalidate() { m_state = NotValidated; }
    virtual int IsValidated() const { return m_state == Valid || m_state == LinksNotValid || m_state == NotValid; }
    virtual int IsValid() const { return m_state == Valid || m_state == LinksNotValid; }
    virtual int HasInvalidLinks() const { return m_state == LinksNotValid; }
    virtual ValidationState State() const { return m_state; }
    virtual void VirtualDeleteLinks() {}

    // True when the name starts with the variable marker "&".
    int IsVariableReference(const CString& name) const;
    // Puts `name` in double quotes when the data source would not read it as
    // one plain name (host rules with no data source or the suite's own
    // driver); returns the resulting length.
    int QuoteIdentifier(DulString& name, char quote, DulDataSource* dataSource) const;
    // True while the links of this body are being read from an archive.
    bool ReadingLinks() const { return m_readingLinks; }
    // True while the body itself is being read.
    bool Loading() const { return m_loading; }
    // True when reading the body failed: it stays whole enough to be freed
    // by its holders, and every handle that reads it refuses the archive.
    bool LoadFailed() const { return m_loadFailed; }

protected:
    void SetValid() { m_state = Valid; }
    void SetLinksNotValid() { m_state = LinksNotValid; }
    void SetNotValid() { m_state = NotValid; }
    void SetState(ValidationState state) { m_state = state; }
    CObArray& Links() { return m_links; }
    const CObArray& Links() const { return m_links; }
    // Writes or reads the links once per archive, however many handles share
    // the body; the handle classes call it after the body object.
    void SerializeLinks(CArchive& ar);
    // Runs `load` with the loading flag set; a class-library exception is
    // kept as the failed flag instead of freeing a body others may share.
    template <class Load>
    void LoadGuarded(Load load);
    // The class every link of the body has; null for a body without links.
    virtual const CRuntimeClass* LinkClass() const { return nullptr; }
    // Throws the archive exception for a link read that the body cannot
    // hold (one that does not lead back to it, or a second one to a body);
    // the link is not in the list yet.
    virtual void CheckLoadedLink(CObject* link, CArchive& ar) {}

private:
    ValidationState m_state = NotValidated;
    CObArray m_links;
    std::int32_t m_linksWritten = 0;
    bool m_readingLinks = false;
    bool m_loading = false;
    bool m_loadFailed = false;
};

template <class Load>
void DulSqlReference::LoadGuarded(Load load)
{
    m_loading = true;
    try {
        load();
    } catch (CException* e) {
        e->Delete();
        m_loadFailed = true;
    }
    m_loading = false;
}
