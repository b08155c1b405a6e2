// DulDataSourceReference: a one-pointer handle on a shared, counted
// DulDataSourceReferenceCore; copies share the body, and a statement names
// its data source through one.
#pragma once

#include "DulDataSourceReferenceCore.h"

class KVSQL_EXPORT DulDataSourceReference : public CObject {
    DECLARE_SERIAL(DulDataSourceReference)

public:
    // A default reference (empty name) with no manager.
    DulDataSourceReference();
    // The empty name is the default data source; with a manager the data
    // source is bound at once.
    DulDataSourceReference(const CString& name, DulDataSourceManager* manager);
    DulDataSourceReference(const DulDataSourceReference& other);
    ~DulDataSourceReference() override;

    void Serialize(CArchive& ar) override;

    virtual DulDataSourceReference& operator=(const DulDataSourceReference& other);
    // The same body, or bodies of equal names (case-sensitive).
    virtual int operator==(const DulDataSourceReference& other) const;
    virtual int operator!=(const DulDataSourceReference& other) const { return !(*this == other); }
    // Gives the body the manager and binds its data source.
    virtual void Initialize(DulDataSourceManager* manager);
    // A new body for the name and manager, bound at once.
    virtual void Initialize(const CString& name, DulDataSourceManager* manager);
    // A new body for the data source, named by it.
    virtual void Initialize(DulDataSource* source);
    // A new body with the same name, manager, data source and information
    // but no links.
    void ResetLinks();

    DulDataSourceReferenceCore* operator->() const { return m_body; }

private:
    void Share(DulDataSourceReferenceCore* body);

    DulDataSourceReferenceCore* m_body;
};
