// The pages of the driver-wide settings sheet other than Print Files: the
// catalog cache, the versions, the Driver Manager's trace and the double-byte
// host code page.
#pragma once

#include "optionpage.h"

class PropInP2 : public OptionPage {
public:
    enum : UINT { IDD = 125 };
    enum : int { IDC_EXPLANATION = 150, IDC_PATH_LABEL = 151, IDC_PATH = 152, IDC_SIZE = 153, IDC_SIZE_LABEL = 154 };
    enum : unsigned { IDS_INCORRECT_VALUE = 31 };
    PropInP2();
    // An incorrect size becomes the default, with a message, before the write.
    void OnOK() override;
};

class PropInP4 : public CPropertyPage {
public:
    enum : UINT { IDD = 2106 };
    enum : int { IDC_PROGRAM = 189, IDC_DRIVER = 192, IDC_MANAGER = 197 };
    enum : unsigned {
        IDS_NO_DRIVER_VERSION = 209, IDS_DRIVER_VERSION = 211, IDS_MANAGER_VERSION = 216, IDS_NO_MANAGER = 217,
        IDS_PROGRAM = 218,
    };
    PropInP4();
    BOOL OnInitDialog() override;
};

class PropInP5 : public OptionPage {
public:
    enum : UINT { IDD = 1128 };
    enum : int {
        IDC_WHEN = 210, IDC_NEVER = 211, IDC_ONCE = 212, IDC_ALWAYS = 213, IDC_FILE_GROUP = 214, IDC_BROWSE = 215,
        IDC_FILE = 216,
    };
    enum : unsigned { IDS_BROWSE_TITLE = 61510, IDS_BROWSE_FILTER = 61515 };
    PropInP5();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class PropInP6 : public OptionPage {
public:
    enum : UINT { IDD = 129 };
    enum : int { IDC_LANGUAGE = 237, IDC_UPPER = 238, IDC_UPPER_LOWER = 239 };
    PropInP6();
};
