// DulVariableError: the error record every query variable owns, with the
// last failing variable status and the prompt control whose answer failed.
#pragma once

#include "DulError.h"
#include "KvsqlExport.h"

#include <cstdint>

// Adds two things to the inherited error state: the last variable status and the id of the prompt
// control whose answer failed. A variable stores both through the setters, and MessageIdOf turns
// the status into a host string id. The status numbers index its table directly, so renumbering an
// enumerator changes the message it gives.
class KVSQL_EXPORT DulVariableError : public DulError {
public:
    enum VariableStatus : std::int32_t {
        VariableOk = 1,
        InternalError = 2,
        NotPossible = 3,
        TooLong = 4,
        NotADate = 5,
        NotATime = 6,
        NotATimeStamp = 7,
        NotADouble = 8,
        NotAReal = 9,
        NotAnInteger = 10,
        NotASmallInteger = 11,
        NotATinyInteger = 12,
        NotABit = 13,
        NotANumeric = 14,
        NumericTooManyDigits = 15,
        NumericTooManyDecimals = 16,
        NotADecimal = 17,
        DecimalTooManyDigits = 18,
        DecimalTooManyDecimals = 19,
        NotABigInteger = 20,
        IndexOutOfRange = 21,
        ControlNotCreated = 22,
        ValueNotStored = 23,
        NullNotStored = 24,
        AboveMaximum = 25,
        BelowMinimum = 26,
        ValueRequired = 27,
        BlankAnswer = 28,
        // The last index of the 30-entry table in MessageIdOf. A higher status needs its own entry
        // there, or it reports as 24104.
        MinimumAboveMaximum = 29
    };

    DulVariableError();
    DulVariableError(const DulVariableError& other) = default;
    // Copies member by member, so a new field must be added there too; the defaulted copy
    // constructor picks it up by itself.
    DulVariableError& operator=(const DulVariableError& other);
    using DulError::operator=;

    virtual VariableStatus CurrentVariableStatus() const { return m_variableStatus; }
    virtual void SetCurrentVariableStatus(VariableStatus status) { m_variableStatus = status; }
    virtual void SetErrantControlId(int id) { m_errantControlId = id; }
    virtual int GetErrantControlId() const { return m_errantControlId; }

    // The host string that tells the user about a status.
    static unsigned MessageIdOf(int status);

private:
    VariableStatus m_variableStatus = VariableOk;
    int m_errantControlId = 0;
};
