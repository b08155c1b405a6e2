// The statement's parameters as the application gives them: one definition
// per parameter number (buffers, SQL type, precision, scale, direction) and
// a record of fields typed by the application's C types, plus the state of
// data supplied at execution. Results are driver message ids, 0 for none.
#pragma once

#include "ydescriptor.h"
#include "yrecord.h"

#include <sqltypes.h>

#include <cstdint>
#include <vector>

class SqlPsr;
class YStmt;

class YParameterDefinition : public YObject {
public:
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override { return this == &other; }

    // The length word of the current row; SQL_NTS when no buffer was given.
    SQLLEN LengthWord() const;
    bool IsDataAtExecution() const;

    void* value = nullptr;
    SQLLEN* lengths = nullptr;
    int16_t cType = 0;
    int32_t sqlType = 0;
    int32_t precision = 0;
    int16_t scale = 0;
    int16_t parameterType = 1;
};

class YParameterSet {
public:
    static constexpr uint16_t kMaxNumber = 400;
    // Bind's answer for a C type the driver does not convert (07006).
    static constexpr int32_t kUnconvertedCType = 2190;

    explicit YParameterSet(YStmt* owner) : owner_(owner) {}
    ~YParameterSet();
    YParameterSet(const YParameterSet&) = delete;
    YParameterSet& operator=(const YParameterSet&) = delete;

    // The definition bound at a number (1-based), null when none.
    YParameterDefinition* Definition(uint16_t number) const
    {
        return number >= 1 && number <= definitions_.size() ? definitions_[number - 1] : nullptr;
    }
    // Checks and stores a binding with its application-side field.
    int32_t Bind(uint16_t number, int16_t parameterType, int16_t cType, int16_t sqlType, SQLULEN precision,
                 int16_t scale, void* value, SQLLEN* lengths, YXlate* xlate);
    // Drops every definition and the application-side fields (SQL_RESET_PARAMS).
    void Clear();
    YStmt* Owner() const { return owner_; }
    uint16_t HighestNumber() const { return static_cast<uint16_t>(definitions_.size()); }
    bool HasBindings() const;

    // Reads the bound values of numbers first..count into their fields; stops
    // at a data-at-execution parameter (its number in supplyingNumber,
    // *needData true). Message 2280 for an unbound number, 2114 for a bad
    // length word.
    int32_t LoadValues(uint16_t first, uint16_t count, bool* needData);
    // One SQLPutData piece for the parameter being supplied.
    int32_t PutPiece(const void* data, SQLLEN length);
    // Host fields typed by the SQL types of numbers 1..count (2096 when one
    // cannot be made).
    int32_t BuildHostRecord(YRecord& record, uint16_t count, bool fixedChar, YXlate* xlate) const;
    // Moves the values into the host record. Every parameter is checked; the
    // first failure's message is returned.
    // A character value written as a date, time or timestamp literal is
    // first turned into its plain text by the parser, when one is given.
    int32_t ConvertInto(YRecord& record, uint16_t count, SqlPsr* parser);

    YRecord applicationFields;
    // What the host requests carry: the parameter record's descriptor area
    // and its value row.
    YDulDA area{nullptr};
    YRecord rows;
    uint16_t supplyingNumber = 0;
    uint16_t lastPutNumber = 0;
    bool tokenGiven = false;
    uint32_t rowCount = 1;
    uint32_t currentRow = 1;
    SQLULEN* rowsProcessed = nullptr;

protected:
    std::vector<YParameterDefinition*> definitions_;

private:
    int32_t CheckBinding(uint16_t number, int16_t parameterType, int16_t sqlType, SQLULEN& precision,
                         int16_t scale) const;

    YStmt* owner_;
};
