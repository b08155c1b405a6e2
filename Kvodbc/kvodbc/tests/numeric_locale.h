#pragma once
// The process's numeric locale set for one test and put back after it.
#include <clocale>
#include <string>

class NumericLocale {
public:
    explicit NumericLocale(const char* name) : before_(std::setlocale(LC_NUMERIC, nullptr))
    {
        set_ = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, before_.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;
    bool IsSet() const { return set_; }

private:
    std::string before_;
    bool set_ = false;
};
