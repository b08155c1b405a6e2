// The library's own texts: messages and button captions by string id, and
// the captions and control texts of its dialogs by template and control id.
#pragma once

#include <QString>

class KvDialogTextSource;

namespace pvapi {

enum TextId : unsigned {
    IDS_UNREADABLE = 1,
    IDS_NOT_UNDERSTOOD,
    IDS_INFO_PREFIX,
    IDS_WARNING_PREFIX,
    IDS_ERROR_PREFIX,
    IDS_NOT_CONTACTED,
    IDS_SAVE_CHANGES,
    IDS_REGISTRY_FAILED,
    IDS_CONNECTION_TERMINATED,
    IDS_WINSOCK_NOTICE,
    IDS_WINSOCK_ERROR,
    IDS_SEND_AFTER_CLOSE,
    IDS_NO_PORT,
    IDS_NO_ADDRESS,
    IDS_NO_HOST,
    IDS_ERROR_IN_FUNCTION,
    IDS_NO_ANSWER,
    IDS_CAPTION_WARNING = 30,
    IDS_CAPTION_ERROR,
    IDS_CAPTION_INFORMATION,
    IDS_CAPTION_CONFIRM,
    IDS_BUTTON_FIRST = 40, // one per button of the set, in set order
    IDS_BLOB_INFO_FIRST = 60, // the BLOB dialog's information line, one per type 0 to 3
    IDS_BLOB_CHOOSE_LOAD = 64,
    IDS_BLOB_NOT_FOUND,
    IDS_BLOB_TYPE_NAME,
    IDS_BLOB_REPLACE,
    IDS_BLOB_CHOOSE_DELETE,
    IDS_BLOB_BAD_GROUP,
    IDS_BLOB_DELETE_ONE,
    IDS_BLOB_DELETE_ALL,
    IDS_BLOB_FAILED_NAMES,
    IDS_BLOB_FREE_FAILED,
    IDS_BLOB_FAILED_GET,
    IDS_BLOB_ERROR_FREEING,
    IDS_BLOB_FAILED_SAVE,
    IDS_BLOB_FAILED_DELETE,
    IDS_BLOB_FAILED_DELETE_TYPE,
    IDS_BLOB_UNREADABLE,
    IDS_BLOB_BAD_NAME,
    IDS_BLOB_REMOVE,
    IDS_BLOB_REMOVE_ALL,
    IDS_SETTING_COUNT = 170,
    IDS_CATEGORY_FIRST = 180,           // the settings' categories
    IDS_SETTING_NAME_FIRST = 200,       // per setting: category id, "|", name
    IDS_SETTING_DESCRIPTION_FIRST = 300,
};

// The settings' pictures: bitmaps numbered from this on, one per setting.
enum BitmapId : unsigned { IDB_SETTING_FIRST = 400 };

enum DialogId : unsigned {
    IDD_PVAPI_MESSAGE = 100,
    IDD_PVAPI_CANCEL = 101,
    IDD_PVAPI_CONNECTION = 102,
    IDD_PVAPI_SERVER = 103,
    IDD_PVAPI_BLOB = 104,
};

enum ControlId : int {
    IDC_EXPLANATION = 1001,
    IDC_SERVER_LIST,
    IDC_ADD,
    IDC_EDIT,
    IDC_REMOVE,
    IDC_REMOVE_ALL,
    IDC_LIST_TITLE,
    IDC_LIST_ANIMATION,
    IDC_DEFINITION_GROUP = 1101,
    IDC_SERVER_TITLE,
    IDC_NAME_LABEL,
    IDC_NAME,
    IDC_ADDRESS_LABEL,
    IDC_ADDRESS,
    IDC_PORT_LABEL,
    IDC_PORT,
    IDC_PACKET_LABEL,
    IDC_PACKET,
    IDC_TIMEOUT_LABEL,
    IDC_TIMEOUT,
    IDC_WAIT_TEXT = 1201,
    IDC_WAIT_ANIMATION,
    IDC_MESSAGE_ICON = 1301,
    IDC_MESSAGE_TEXT,
    IDC_BLOB_INFO = 1401,
    IDC_BLOB_TITLE,
    IDC_BLOB_FRAME,
    IDC_BLOB_LIST,
    IDC_BLOB_NAME_LABEL,
    IDC_BLOB_NAME,
    IDC_BLOB_GROUP_LABEL,
    IDC_BLOB_GROUP,
    IDC_BLOB_DESCRIPTION_LABEL,
    IDC_BLOB_DESCRIPTION,
};

QString PvapiString(unsigned id);
// The source every window of the library takes its texts from.
const KvDialogTextSource& PvapiTextSource();

} // namespace pvapi
