// DulJoinList: the joins of one table position of a FROM clause with the
// position's join type, edited through queued changes that are committed or
// cancelled together.
#pragma once

#include "DulJoin.h"

#include <mfc/Arrays.h>

class KvlSubQuery;

class KVSQL_EXPORT DulJoinList : public CObject {
    DECLARE_SERIAL(DulJoinList)

public:
    enum JoinType : int {
        NoJoin = 0,
        InnerJoin = 1,
        LeftOuterJoin = 2,
        ExceptionJoin = 3,
        CrossJoin = 4,
        RightOuterJoin = 5,
        FullOuterJoin = 6
    };

    explicit DulJoinList(const KvlSubQuery* subQuery = nullptr);
    DulJoinList(const DulJoinList& other);
    ~DulJoinList() override;

    void Serialize(CArchive& ar) override;
    virtual DulJoinList& operator=(const DulJoinList& other);
    // The same type and sub-query (the joins are not compared).
    virtual int operator==(const DulJoinList& other) const;
    virtual int operator!=(const DulJoinList& other) const { return !(*this == other); }
    virtual void Initialize(const KvlSubQuery* subQuery, const DulFromClause* from);
    virtual int IsInitialized() const { return m_subQuery != nullptr; }
    virtual void ResetAll();

    int GetNumberOfJoins() const { return m_joins.GetSize(); }
    // Null for an index outside the list.
    const DulJoin* GetJoinAt(int index) const;
    // `out` shares the join's body; 0 for an index outside the list.
    int GetJoinAt(int index, DulJoin& out) const;
    JoinType GetJoinType() const { return m_type; }
    void SetJoinType(JoinType type) { m_type = type; }
    DulSqlError* GetSqlError() const { return m_error; }
    const KvlSubQuery* SubQuery() const { return m_subQuery; }

    void GetDisplayElementAt(int index, CString& out) const;
    void GetDisplayElements(int index, CString& left, CString& op, CString& right) const;
    void GetDescriptedElementAt(int index, CString& out) const;
    void GetDescriptedElements(int index, CString& left, CString& op, CString& right) const;

    // Queued edits: validated against the sub-query's FROM clause.
    DulSqlError* AddJoin(const DulJoin& join);
    DulSqlError* ReplaceJoinAt(int index, const DulJoin& join);
    void RemoveJoinAt(int index, DulJoin& removed);
    void DeleteJoinAt(int index);
    void CommitUpdates();
    void CancelUpdates();
    // The oldest queued entry, owned by the caller; FALSE when none.
    BOOL FetchAddedJoin(DulJoin*& out);
    BOOL FetchDeletedJoin(DulJoin*& out);
    int HasUpdates() const { return m_added.GetSize() > 0 || m_deleted.GetSize() > 0; }

    int Find(const DulTableAlias& a, const DulTableAlias& b, CObArray& out) const;
    void RemoveReferencesToTable(const DulTableAlias& table);
    BOOL RemoveFromDeleteQ(const DulJoin* join);
    void FillResultColumn();

private:
    void CopyContents(const DulJoinList& other);
    const DulFromClause* From() const;
    DulJoin* ValidatedCopy(const DulJoin& join);
    static BOOL RemoveEqual(CObArray& queue, const DulJoin& join);
    static void ClearQueue(CObArray& queue);
    static BOOL FetchFirst(CObArray& queue, DulJoin*& out);
    static void SerializeJoins(CArchive& ar, CObArray& joins);

    const KvlSubQuery* m_subQuery;
    DulSqlError* m_error;
    CObArray m_joins;
    CObArray m_added;
    CObArray m_deleted;
    JoinType m_type = InnerJoin;
};
