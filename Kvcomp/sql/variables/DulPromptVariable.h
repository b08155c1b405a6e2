// DulPromptVariable: a variable whose value is asked of the user each time
// a query using it runs: the question, whether an answer is required or
// skipped when there is a value, where possible answers come from, and a
// default answer kept in two columns of the variable's type.
#pragma once

#include "DulVariable.h"

#include <cstdint>

// Adds the question's settings and two default columns to the value columns and prompt controls of
// DulVariable. The protected overrides are the hooks through which the base class obtains the
// title, the list restriction and the defaults, and hands back answers for storing.
class KVSQL_EXPORT DulPromptVariable : public DulVariable {
    DECLARE_SERIAL(DulPromptVariable)
public:
    enum AnswerListSource : std::int32_t { NoAnswerList = 0, UserList = 1, PcFileList = 2, DataSourceList = 3 };
    enum DefaultPromptAnswerType : std::int32_t { NoDefaultAnswer = 0, CurrentValueDefault = 1, UserDefault = 2 };

    DulPromptVariable();
    // Explicit, so a plain variable passed where a prompted one is expected does not turn into one
    // silently.
    explicit DulPromptVariable(const DulVariable& variable);
    DulPromptVariable(const CString& name, SqlDataType type, VariableValueType valueType, const CString& promptText,
                      unsigned long length, unsigned long precision, unsigned short scale, int upperCase, int nullable,
                      AnswerListSource source, DefaultPromptAnswerType defaultKind, int required, int skipIfValue,
                      int onlyFromList);
    DulPromptVariable(const DulPromptVariable& other);
    DulPromptVariable& operator=(const DulPromptVariable& other);
    ~DulPromptVariable() override;

    void Serialize(CArchive& ar) override;
    // The caller owns the new object. A subclass needs its own override, or its copies would be
    // cut down to the fields of this class.
    DulVariable* CopyObject() const override { return new DulPromptVariable(*this); }
    int IsEqual(const DulVariable& other) const override;
    VariableClass GetVariableClass() const override { return PromptVariable; }
    // The base constructor calls its own version by qualified name, so this override does not run
    // while the base part is being built.
    void SetVariableAttributes(SqlDataType type, unsigned long length, unsigned long precision, unsigned short scale,
                               int nullable) override;
    virtual int SourceDetailsInitialized() const { return 1; }

    void SetPromptText(const CString& text) { m_promptText = text; }
    void GetPromptText(CString& text) const { text = m_promptText; }
    const CString& PromptText() const { return m_promptText; }
    void SetResponseToPromptRequired(int required) { m_required = required; }
    int GetResponseToPromptRequired() const { return m_required; }
    void SetSkipPromptIfVariableHasValue(int skip) { m_skipIfValue = skip; }
    int GetSkipPromptIfVariableHasValue() const { return m_skipIfValue; }
    void SetAnswerListSource(AnswerListSource source) { m_source = source; }
    AnswerListSource GetAnswerListSource() const { return m_source; }
    void SetDefaultPromptAnswerType(DefaultPromptAnswerType kind) { m_defaultKind = kind; }
    DefaultPromptAnswerType GetDefaultPromptAnswerType() const { return m_defaultKind; }
    int AcceptOnlyFromList() const { return m_onlyFromList; }
    void SetAcceptOnlyFromList(int only) { m_onlyFromList = only; }

    // Default answers; a variable without default columns answers 2.
    int SetDefaultValue(const CString& text);
    int SetDefaultUpperValue(const CString& text);
    int AppendDefaultValue(const CString& text);
    int DeleteAllDefaultValues();
    long GetNumberOfDefaultValues() const;
    int GetDefaultValue(CString& out, long row, VariableValueFormat format) const;
    int GetDefaultUpperValue(CString& out, VariableValueFormat format) const;

    // Looks at the source alone: a user list without a single entry still counts as having an
    // answer list.
    bool HasAnswerList() const override { return m_source != NoAnswerList; }

protected:
    CString TitleText() const override { return m_promptText; }
    int AcceptsOnlyListedAnswers() const override { return m_onlyFromList; }
    int StoreAnswer(const CString& text, int setType, bool upper) override;
    int StoreListAnswers(const CStringArray& answers, int setType) override;
    void DefaultTexts(int initializationType, CStringArray& texts, CString& upper) const override;
    void StorePrompt(CArchive& ar) const;
    void LoadPrompt(CArchive& ar);

private:
    // The two unique_ptr columns rule out compiler-made copying, so a field added below must also
    // be added to the hand-written copying.
    void CopyPromptFields(const DulPromptVariable& other);
    static CString Stripped(const CString& text);

    CString m_promptText;
    // These initialisers describe a question that must be answered, is asked even when a value
    // exists, and has neither a list nor a default.
    int m_required = 1;
    int m_skipIfValue = 0;
    AnswerListSource m_source = NoAnswerList;
    DefaultPromptAnswerType m_defaultKind = NoDefaultAnswer;
    // Held apart from the base class's m_values, so defaults and current values can differ. Either
    // pointer may be null, so test it before use.
    std::unique_ptr<DulData> m_defaultValues;
    std::unique_ptr<DulData> m_defaultUpperValue;
    // Starts at 1 while m_source starts at NoAnswerList, so the flag does not imply that a list
    // exists. With both initial values AcceptOnlyFromList gives 1 and HasAnswerList gives false;
    // ask both.
    int m_onlyFromList = 1;
};
