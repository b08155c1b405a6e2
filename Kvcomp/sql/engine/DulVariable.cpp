// DulPromptVariable: a variable with its prompt text and value length.
#include "DulVariable.h"

// Passes name, type and value type to DulVariable and stores the prompt text, length, precision
// and scale as given. The unnamed parameters are accepted but have no effect.
DulPromptVariable::DulPromptVariable(const CString& name, SqlDataType type, VariableValueType valueType,
                                     const CString& promptText, unsigned long length, unsigned long precision,
                                     unsigned short scale, int, int, AnswerListSource, DefaultPromptAnswerType, int,
                                     int, int)
    : DulVariable(name, type, valueType), m_promptText(promptText), m_length(length), m_precision(precision),
      m_scale(scale)
{
}
