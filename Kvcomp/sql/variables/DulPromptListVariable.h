// DulPromptListVariable: a prompted variable whose possible answers, with
// their descriptions, the program supplies when it makes it. The list lives
// in memory only: the archive form is the prompted variable's.
#pragma once

#include "DulAnswerItems.h"
#include "DulPromptVariable.h"

class KVSQL_EXPORT DulPromptListVariable : public DulPromptVariable {
public:
    DulPromptListVariable();
    DulPromptListVariable(const CString& name, SqlDataType type, VariableValueType valueType,
                          const CString& promptText, unsigned long length, unsigned long precision,
                          unsigned short scale, int upperCase, int nullable, int required, int skipIfValue,
                          int onlyFromList);
    DulPromptListVariable(const DulPromptListVariable& other);
    DulPromptListVariable& operator=(const DulPromptListVariable& other);
    ~DulPromptListVariable() override;

    DulVariable* CopyObject() const override { return new DulPromptListVariable(*this); }
    void SetVariableAttributes(SqlDataType type, unsigned long length, unsigned long precision, unsigned short scale,
                               int nullable) override;

    virtual int DeleteAllAvailableValues();
    // Both the value and its description are appended, or neither (23), so
    // no description pairs with the wrong value; 2 without columns.
    virtual int AppendAvailableValue(const CString& value, const CString& description);
    long GetNumberOfAvailableValues() const;
    // The answer-list items: values keep their blanks, and empty ones are
    // listed too.
    void AnswerItems(DulAnswerItems& items) const;

protected:
    int FillAnswerItems(DulAnswerItems& items) override;

private:
    std::unique_ptr<DulData> m_availableValues;
    std::unique_ptr<DulData> m_availableDescriptions;
};
