// DulVariableManager: the variables of one scope (the local ones of a query
// or the global ones of a program), which it owns, found by name whatever
// their prefix and case. A new manager holds &&&KvServerLibrary at index 0.
#pragma once

#include "DulVariable.h"
#include "KvsqlExport.h"

#include <mfc/Arrays.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <cstdint>

class DulDataSource;
class DulDataSourceManager;
class QWidget;

class KVSQL_EXPORT DulVariableManager : public CObject {
    DECLARE_SERIAL(DulVariableManager)
public:
    enum VariableScope : std::int32_t { GlobalScope = 0, LocalScope = 1 };
    // 1 asks for variables without a value; 2 also again for prompted ones
    // that have one, unless they skip the prompt then.
    enum PromptDisplayType : std::int32_t { PromptNothing = 0, PromptWithoutValue = 1, PromptAgain = 2 };

    explicit DulVariableManager(DulDataSourceManager* dataSourceManager = nullptr);
    DulVariableManager(const DulVariableManager& other);
    DulVariableManager& operator=(const DulVariableManager& other);
    ~DulVariableManager() override;

    void Serialize(CArchive& ar) override;

    DulDataSourceManager* GetDataSourceManager() const { return m_dataSourceManager; }
    DulDataSourceManager* DataSourceManager() const { return m_dataSourceManager; }
    void SetDataSourceManager(DulDataSourceManager* manager) { m_dataSourceManager = manager; }
    // Sets the manager and hands it to every SQL-list variable.
    void InitializeVariableManager(DulDataSourceManager* manager);

    static VariableScope GetVariableScope(const CString& name);
    virtual int VariableExists(const CString& name) const { return Find(name) != -1; }
    virtual DulVariable* GetVariable(int index) const;
    virtual DulVariable* GetVariable(const CString& name) const;
    int GetNumberOfVariables() const { return static_cast<int>(m_variables.GetSize()); }
    // The index of the variable; an existing one of the same name is kept and
    // its index returned, the object passed staying with the caller.
    virtual int AddVariable(DulVariable* variable);
    virtual int ReplaceVariable(DulVariable* variable);
    virtual void DeleteVariable(const DulVariable& variable);
    virtual void DeleteVariable(const CString& name);
    virtual void DeleteVariable(int index);
    virtual void DeleteAllVariables();
    void DeleteAllValues();
    virtual void GetUniqueVariableName(const CString& base, CString& result,
                                       DulVariable::VariableNamePrefix prefix) const;
    int IsPredefined(const CString& name) const;
    int PredefinedVariables(CStringArray& names) const;
    // Asks for the values of the caller's variables before a query runs
    // against the data source: 1 when nothing was asked or OK was pressed,
    // 2 when the user cancelled. Nothing is shown in silent mode.
    static int DisplayVariablePromptDialog(CObArray* variables, DulDataSource* source, PromptDisplayType displayType,
                                           QWidget* parent);

protected:
    int Find(const CString& name) const;
    static CString ValidateVariable(const CString& name);

private:
    void RemovePredefinedVariables(CObArray& out);
    void RestoreVariables(CObArray& in);
    void AddPredefinedVariables();
    void CopyVariables(const DulVariableManager& other);
    void HandDataSourceManager(DulVariable* variable) const;
    void LoadVariables(CArchive& ar);

    CObArray m_variables;
    DulDataSourceManager* m_dataSourceManager = nullptr;
};
