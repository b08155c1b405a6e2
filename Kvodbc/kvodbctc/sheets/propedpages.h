// The four pages of the data-source option sheet: General, Debugging,
// Commitment Control and Optimization, each over one data source's ODBC.INI keys.
#pragma once

#include "optionpage.h"

// The General page. OnCommand is overridden only for the Browse button, whose dialog starts from
// the text now in the box, saved or not.
class PropEdP4 : public OptionPage {
public:
    enum : UINT { IDD = 1122 };
    enum : int {
        IDC_LOGIN = 165, IDC_COLLECTION = 166, IDC_STMT_CURLIB = 167, IDC_AVOID_ALIAS = 163, IDC_ASYNC = 164,
        IDC_ASYNC_YES = 186, IDC_ASYNC_NO = 187, IDC_ASYNC_IGNORE = 188, IDC_INIT_FILE = 169,
        IDC_INIT_FILE_LABEL = 1169, IDC_BROWSE = 235,
    };
    enum : unsigned { IDS_BROWSE_TITLE = 61509, IDS_BROWSE_FILTER = 61512 };
    explicit PropEdP4(const QString& dataSource);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The Debugging page. IDC_BROWSE is 234 here but 235 in PropEdP4, and the browse string ids differ
// too, so each page must use its own enum.
class PropEdP2 : public OptionPage {
public:
    enum : UINT { IDD = 1114 };
    enum : int {
        IDC_DUMP_INPUT = 137, IDC_DUMP_OUTPUT = 138, IDC_LOG_FILE = 144, IDC_LOG_FILE_LABEL = 1144,
        IDC_BROWSE = 234, IDC_LOGGING = 145, IDC_NO_LOGGING = 146, IDC_WARNINGS = 147, IDC_ALL_MESSAGES = 148,
        IDC_HOST_LOG = 141, IDC_HOST_ZERO = 182, IDC_HOST_ONE = 181, IDC_HOST_TWO = 183,
    };
    enum : unsigned { IDS_BROWSE_TITLE = 61511, IDS_BROWSE_FILTER = 61514 };
    explicit PropEdP2(const QString& dataSource);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The Commitment Control page. With no Browse button it needs no OnCommand of its own;
// IDC_OPTIMIZE and IDC_LIMIT belong to controls that are created disabled.
class PropEdP1 : public OptionPage {
public:
    enum : UINT { IDD = 1113 };
    enum : int {
        IDC_JOURNALS = 132, IDC_COMPRESSION = 170, IDC_OPTIMIZE = 171, IDC_LIMIT_LABEL = 172, IDC_LIMIT = 173,
    };
    explicit PropEdP1(const QString& dataSource);
};

// The Optimization page. One cache box stands for two count keys, and the five level buttons stand
// for the values -1 to 3 in the order listed, not by id number.
class PropEdP3 : public OptionPage {
public:
    enum : UINT { IDD = 1115 };
    enum : int {
        IDC_AUTO_PARAMETERS = 157, IDC_STATEMENT_CACHE = 220, IDC_LEVEL = 221, IDC_LEVEL_OFF = 222,
        IDC_LEVEL_SQL400 = 223, IDC_LEVEL_NATIVE = 160, IDC_LEVEL_HOST = 161, IDC_LEVEL_FULL = 162,
    };
    explicit PropEdP3(const QString& dataSource);
};
