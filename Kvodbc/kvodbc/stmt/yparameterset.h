// The statement's parameters as the application gives them: one definition
// per parameter number (buffers, SQL type, precision, scale, direction) and
// a record of fields typed by the application's C types, plus the state of
// data supplied at execution.
#pragma once

#include "yrecord.h"

#include <sqltypes.h>

#include <cstdint>
#include <vector>

class YStmt;

class YParameterDefinition : public YObject {
public:
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override { return this == &other; }

    void* value = nullptr;
    int32_t* lengths = nullptr;
    int32_t sqlType = 0;
    int32_t precision = 0;
    int16_t scale = 0;
    int16_t parameterType = 1;
};

class YParameterSet {
public:
    explicit YParameterSet(YStmt* owner) : owner_(owner) {}
    ~YParameterSet();
    YParameterSet(const YParameterSet&) = delete;
    YParameterSet& operator=(const YParameterSet&) = delete;

    // The definition bound at a number (1-based), null when none.
    YParameterDefinition* Definition(uint16_t number) const
    {
        return number >= 1 && number <= definitions_.size() ? definitions_[number - 1] : nullptr;
    }
    // Drops every definition and the application-side fields (SQL_RESET_PARAMS).
    void Clear();
    YStmt* Owner() const { return owner_; }

    YRecord applicationFields;
    uint16_t supplyingNumber = 0;
    uint16_t lastPutNumber = 0;
    uint32_t rowCount = 1;
    uint32_t currentRow = 1;
    SQLULEN* rowsProcessed = nullptr;

protected:
    std::vector<YParameterDefinition*> definitions_;

private:
    YStmt* owner_;
};
