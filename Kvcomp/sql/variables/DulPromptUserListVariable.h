// DulPromptUserListVariable: a prompted variable whose possible answers the
// user typed when defining it, kept with it as a VARCHAR(255) column.
#pragma once

#include "DulAnswerItems.h"
#include "DulPromptVariable.h"

// Adds to a prompted variable a list of typed answers that it owns. Values are appended at run
// time or read back from an archive, and are addressed by an index from 0 up to the number of
// values less one. When the prompt needs its choices, FillAnswerItems hands them over through
// AnswerItems.
class KVSQL_EXPORT DulPromptUserListVariable : public DulPromptVariable {
    DECLARE_SERIAL(DulPromptUserListVariable)
public:
    static constexpr unsigned long kUserValueLength = 255;

    DulPromptUserListVariable();
    explicit DulPromptUserListVariable(const DulPromptVariable& variable);
    DulPromptUserListVariable(const CString& name, SqlDataType type, VariableValueType valueType,
                              const CString& promptText, unsigned long length, unsigned long precision,
                              unsigned short scale, int upperCase, int nullable, int required, int skipIfValue,
                              int onlyFromList);
    // Written out because the unique_ptr member cannot be copied by default; a new member must be
    // added to the assignment and, where its default will not do, here.
    DulPromptUserListVariable(const DulPromptUserListVariable& other);
    DulPromptUserListVariable& operator=(const DulPromptUserListVariable& other);
    ~DulPromptUserListVariable() override;

    void Serialize(CArchive& ar) override;
    DulVariable* CopyObject() const override { return new DulPromptUserListVariable(*this); }
    VariableClass GetVariableClass() const override { return PromptUserListVariable; }

    virtual long GetNumberOfUserValues() const;
    virtual int UserValue(CString& text, long index);
    virtual int AppendUserValue(const CString& text);
    virtual void DeleteAllUserValues();
    // The values alone, as entered.
    void AnswerItems(DulAnswerItems& items);

protected:
    int FillAnswerItems(DulAnswerItems& items) override;

private:
    // Set by the constructors and checked on loading, since the methods use it without a null
    // test.
    std::unique_ptr<DulData> m_userValues;
};
