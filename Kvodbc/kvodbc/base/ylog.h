// The driver's trace file: one line per diagnostic, shared by every
// connection of the process under one lock. The file is opened and closed
// for each line so that several processes can append to it.
#pragma once

#include "ystring.h"

class YLog : public YObject {
public:
    // mode 1 keeps an existing file; any other mode starts it afresh.
    explicit YLog(const char* fileName = nullptr, int mode = 1);
    ~YLog() override;
    YLog(const YLog&) = delete;
    YLog& operator=(const YLog&) = delete;
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override;

    bool Open(const char* name, int mode);
    bool Write(const void* handle, const char* sqlState, uint32_t classWord, const char* text);

    const char* FileName() const { return fileName_.Text(); }
    uint8_t Level() const { return uint8_t(level_); }
    void SetLevel(uint8_t level) { level_ = level; }

    // Categories whose bit is set here are never written unless forced.
    static uint8_t CategoryMask();
    static void SetCategoryMask(uint8_t mask);

private:
    YString fileName_;
    uint32_t level_ = 0;
};

bool YLogMessage(YLog* log, const char* sqlState, uint8_t severity, uint8_t category, uint8_t level,
                 const char* text, const void* handle, uint8_t origin, bool force);
