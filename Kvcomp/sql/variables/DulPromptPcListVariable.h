// DulPromptPcListVariable: a prompted variable whose possible answers are
// one column of a data file on the PC, another column optionally giving
// their descriptions; marked do-not-prompt, it takes its values straight
// from the file when the query runs.
#pragma once

#include "DulAnswerItems.h"
#include "DulPromptVariable.h"

class DulDataContainer;

class KVSQL_EXPORT DulPromptPcListVariable : public DulPromptVariable {
    DECLARE_SERIAL(DulPromptPcListVariable)
public:
    // Statuses of reading the file, beyond the variable's own.
    static constexpr int kFileNotOpened = 31;
    static constexpr int kFileNotRead = 32;
    static constexpr long kArchiveMarker = -2;

    DulPromptPcListVariable();
    explicit DulPromptPcListVariable(const DulPromptVariable& variable);
    DulPromptPcListVariable(const CString& name, SqlDataType type, VariableValueType valueType,
                            const CString& promptText, const CString& fileName, unsigned long length,
                            unsigned long precision, unsigned short scale, int upperCase, int nullable, int required,
                            int skipIfValue, int onlyFromList);
    DulPromptPcListVariable(const DulPromptPcListVariable& other) = default;
    DulPromptPcListVariable& operator=(const DulPromptPcListVariable& other) = default;
    ~DulPromptPcListVariable() override;

    void Serialize(CArchive& ar) override;
    DulVariable* CopyObject() const override { return new DulPromptPcListVariable(*this); }
    VariableClass GetVariableClass() const override { return PromptPcListVariable; }
    int SourceDetailsInitialized() const override { return m_fileName.IsEmpty() ? 0 : 1; }

    // Reads the file and sets the values from it; the status.
    virtual int InitializeNoPrompt();
    virtual void SetPcListFileName(const CString& name) { m_fileName = name; }
    virtual void PcListFileName(CString& out) const { out = m_fileName; }
    virtual void SetDoNotPrompt(int doNotPrompt) { m_doNotPrompt = doNotPrompt; }
    virtual int GetDoNotPrompt() const { return m_doNotPrompt; }
    virtual int DescriptionAvailableInList() const { return m_descriptionColumn != m_valueColumn ? 1 : 0; }
    virtual int ValueColumnNumber() const { return m_valueColumn; }
    virtual void SetValueColumnNumber(int column) { m_valueColumn = column; }
    virtual int DescriptionColumnNumber() const { return m_descriptionColumn; }
    virtual void SetDescriptionColumnNumber(int column) { m_descriptionColumn = column; }

    // Reads the file into the container: 1, 31 (not opened; only regular
    // files are) or 32 (not read), the user told by a message box.
    int OpenAndReadFile(DulDataContainer& data) const;
    // The answer-list items of the file read: 1, or 3 when the value column
    // is not in the file.
    int AnswerItems(const DulDataContainer& data, DulAnswerItems& items) const;

protected:
    int FillAnswerItems(DulAnswerItems& items) override;

private:
    int CheckColumns(const DulDataContainer& data, bool& descriptions) const;
    int SetValuesFrom(const DulDataContainer& data);
    int SetRangeFrom(const DulDataContainer& data);
    int SetListFrom(const DulDataContainer& data);

    CString m_fileName;
    int m_valueColumn = 0;
    int m_descriptionColumn = 0;
    int m_doNotPrompt = 0;
};
