// The texts of the key and value constants.
#include "PVAPIKeys.h"

// The macro turns the member's name into its text, so FREQ holds "FREQ". Renaming such a member
// therefore changes the key itself, and a key whose text differs from its name has to be written
// out as below.
#define KV_OWN_NAME(name) const char PVAPIKeys::name[] = #name;
KV_OWN_NAME(INST_TYPE)
KV_OWN_NAME(INST_NAME)
KV_OWN_NAME(INST_DESC)
KV_OWN_NAME(INST_VERSION)
KV_OWN_NAME(REFOBJ_NAME)
KV_OWN_NAME(REPORT_TYPE)
KV_OWN_NAME(FREQ)
KV_OWN_NAME(DATE)
KV_OWN_NAME(DAY_OF_WEEK)
KV_OWN_NAME(DAY_OF_MONTH)
KV_OWN_NAME(TIME)
KV_OWN_NAME(ENABLED)
KV_OWN_NAME(VALID)
KV_OWN_NAME(DISABLE_ON_ERROR)
KV_OWN_NAME(LIFESPAN)
KV_OWN_NAME(HOST_NAME)
KV_OWN_NAME(STATUS)
KV_OWN_NAME(SCHED_ID)
KV_OWN_NAME(LAST_SUCCESS)
KV_OWN_NAME(LAST_ATTEMPT)
KV_OWN_NAME(CAN_MANAGE)
KV_OWN_NAME(CREATION_DATE)
KV_OWN_NAME(CHANGE_DATE)
KV_OWN_NAME(LOCK_USER)
KV_OWN_NAME(SCHED_TYPE)
KV_OWN_NAME(OBJECT_ID)
KV_OWN_NAME(MSG_SEQUENCE)
KV_OWN_NAME(MSG_TIMESTAMP)
KV_OWN_NAME(MSG_ID)
KV_OWN_NAME(MSG_TEXT)
KV_OWN_NAME(MSG_HELP)
KV_OWN_NAME(JOB_NAME)
KV_OWN_NAME(START_TIME)
KV_OWN_NAME(END_TIME)
KV_OWN_NAME(ELAPSED_TIME)
KV_OWN_NAME(ACTIVITY_NOTE)
KV_OWN_NAME(ODBC_USER)
KV_OWN_NAME(ODBC_PWD)
KV_OWN_NAME(LOAD_SRC_DSN)
KV_OWN_NAME(ODBC_RDB_NAME)
KV_OWN_NAME(JDE_LIBRARYLIST)
KV_OWN_NAME(LOAD_OLAP_UID)
KV_OWN_NAME(LOAD_OLAP_PWD)
KV_OWN_NAME(LOAD_OLAP_SERVER)
KV_OWN_NAME(PVX_SERVER)
KV_OWN_NAME(PVX_USER)
KV_OWN_NAME(PVX_PWD)
KV_OWN_NAME(PVX_SERVER_ADDR)
KV_OWN_NAME(PVX_SERVER_PORT)
KV_OWN_NAME(PVX_SERVER_PACKETSIZE)
KV_OWN_NAME(PVX_SERVER_TIMEOUT)
KV_OWN_NAME(PVX_SERVER_DST)
KV_OWN_NAME(PVX_USER_DST)
KV_OWN_NAME(PVX_PWD_DST)
KV_OWN_NAME(PVX_SERVER_DST_ADDR)
KV_OWN_NAME(PVX_SERVER_DST_PORT)
KV_OWN_NAME(PVX_SERVER_DST_PACKETSIZE)
KV_OWN_NAME(PVX_SERVER_DST_TIMEOUT)
KV_OWN_NAME(OUTPUT_FORMAT)
KV_OWN_NAME(OUTPUT_FILE)
KV_OWN_NAME(OUTPUT_PRINTER)
KV_OWN_NAME(OUTPUT_METADATA)
KV_OWN_NAME(SAVE_HEADINGS)
KV_OWN_NAME(APPLY_EDIT_MASKS)
KV_OWN_NAME(OUTPUT_DETAILS_ONLY)
KV_OWN_NAME(INCLUDE_SUMMARY_TEXT)
KV_OWN_NAME(HOST_DESC)
KV_OWN_NAME(HOST_TYPE)
KV_OWN_NAME(HOST_ADDR)
KV_OWN_NAME(HOST_PORT)
KV_OWN_NAME(SERVERSERVICE)
KV_OWN_NAME(ATTR_FILTER)
KV_OWN_NAME(CRT_SQ)
KV_OWN_NAME(CRT_MOD)
KV_OWN_NAME(VERSION)
#undef KV_OWN_NAME

const char PVAPIKeys::METADATA[] = "metadata";
// From here on the texts are independent of the member names, so a search for a text seen in data
// should use the text, not the name.
const char PVAPIKeys::SMUG_TITLE_ELEM[] = "title";
const char PVAPIKeys::SMUG_AUTHOR_ELEM[] = "author";
// The text is "language-code", while the default language further down is "defaultlanguage"
// without a hyphen.
const char PVAPIKeys::SMUG_LANG_ELEM[] = "language-code";
const char PVAPIKeys::SMUG_TEMPLATE_ELEM[] = "templatename";
const char PVAPIKeys::SMUG_NEWDOC[] = "newdoc";
const char PVAPIKeys::SMUG_UPDATE_LINK[] = "update";
// The inner capital letters belong to the text; a case-sensitive comparison with "keywordlist"
// fails.
const char PVAPIKeys::SMUG_KEYWORD_LIST_ELEM[] = "keyWordList";
const char PVAPIKeys::SMUG_KEYWORD_ELEM[] = "keyword";
const char PVAPIKeys::SMUG_ABSTRACT_ELEM[] = "abstract";
const char PVAPIKeys::SMUG_EXPIRATION_ELEM[] = "expiration";
// This text has a capital D, unlike the hyphenated lower-case date texts that follow.
const char PVAPIKeys::SMUG_EXPDATE_ELEM[] = "expDate";
// Day, month and year of the date are three separate texts with a common beginning. They are not
// the plural "days", "months" and "years" below.
const char PVAPIKeys::SMUG_EXPIRATION_DAY_ATTR[] = "expiration-date-day";
const char PVAPIKeys::SMUG_EXPIRATION_MONTH_ATTR[] = "expiration-date-month";
const char PVAPIKeys::SMUG_EXPIRATION_YEAR_ATTR[] = "expiration-date-year";
const char PVAPIKeys::SMUG_DAYS_ATTR[] = "days";
const char PVAPIKeys::SMUG_MONTHS_ATTR[] = "months";
const char PVAPIKeys::SMUG_YEARS_ATTR[] = "years";
// Lower case sets this apart from the key TIME, whose text is "TIME".
const char PVAPIKeys::SMUG_TIME_ATTR[] = "time";
const char PVAPIKeys::SMUG_NEVER_VAL[] = "never";
const char PVAPIKeys::SMUG_ENCODING_ELEM[] = "encoding";
const char PVAPIKeys::SECURITY_READ[] = "read";
const char PVAPIKeys::SECURITY_WRITE[] = "write";
// This and PERMISSION are written out because the macro would have given them upper-case texts.
const char PVAPIKeys::AUTHORITY[] = "authority";
const char PVAPIKeys::PERMISSION[] = "permission";
const char PVAPIKeys::SMUG_GROUP_ELEM[] = "group";
const char PVAPIKeys::SMUG_TYPE_ATTR[] = "type";
const char PVAPIKeys::SMUG_EVERYONE_VAL[] = "everyone";
const char PVAPIKeys::SMUG_PARENT_VAL[] = "parent";
const char PVAPIKeys::SMUG_CUSTOM_VAL[] = "custom";
const char PVAPIKeys::SMUG_PUBLISHER_VAL[] = "publisher";
const char PVAPIKeys::SMUG_ALLGROUP_ELEM[] = "allgroups";
// The text starts with "get" and says "system", neither of which the member name shows. The group
// counterpart above is plain "allgroups".
const char PVAPIKeys::SMUG_ALLKEYWORDS_ELEM[] = "getsystemkeywords";
const char PVAPIKeys::SMUG_TEMPLATELIST_ELEM[] = "gettemplatelist";
const char PVAPIKeys::SMUG_DEFLANG_ELEM[] = "defaultlanguage";
const char PVAPIKeys::SMUG_WORLD_GROUP[] = "getworldgroup";

// The values are texts even where they look like numbers, so they are compared as strings. Unlike
// the keys above these are pointers, and sizeof gives the size of a pointer, not of the text.
const char* const PVAPIKeyValues::DBQ_TYPE = "1100";
const char* const PVAPIKeyValues::RPT_TYPE = "1101";
// This form has no blanks and differs from S_ALL_DAYS, which is padded.
const char* const PVAPIKeyValues::S_ALL = "*ALL";
const char* const PVAPIKeyValues::S_NONE = "*NONE";
const char* const PVAPIKeyValues::S_ONCE = "*ONCE";
const char* const PVAPIKeyValues::S_WEEKLY = "*WEEKLY";
const char* const PVAPIKeyValues::S_MONTHLY = "*MONTHLY";
const char* const PVAPIKeyValues::S_CURRENT = "*CURRENT";
// The texts from here to S_SUNDAY are padded with blanks to ten characters: "*MONTHSTR" has nine
// and gets one blank, "*MON" has four and gets six. Trimming one makes it unequal to its constant.
const char* const PVAPIKeyValues::S_MONTHSTR = "*MONTHSTR ";
const char* const PVAPIKeyValues::S_MONTHEND = "*MONTHEND ";
// S_NONE without padding is another string, and strcmp tells the two apart.
const char* const PVAPIKeyValues::S_NONE_DAYS = "*NONE     ";
const char* const PVAPIKeyValues::S_ALL_DAYS = "*ALL      ";
// The first four characters also begin "*MONTHSTR", "*MONTHEND" and "*MONTHLY", so a comparison
// must cover the full text, not just "*MON".
const char* const PVAPIKeyValues::S_MONDAY = "*MON      ";
const char* const PVAPIKeyValues::S_TUESDAY = "*TUE      ";
const char* const PVAPIKeyValues::S_WEDNESDAY = "*WED      ";
const char* const PVAPIKeyValues::S_THURSDAY = "*THU      ";
const char* const PVAPIKeyValues::S_FRIDAY = "*FRI      ";
const char* const PVAPIKeyValues::S_SATURDAY = "*SAT      ";
const char* const PVAPIKeyValues::S_SUNDAY = "*SUN      ";
// The digits repeat from group to group: "1" is also a successful run and "scheduled". A value has
// a meaning only together with its key.
const char* const PVAPIKeyValues::ACCESS_GRANTED = "1";
const char* const PVAPIKeyValues::ACCESS_DENIED = "0";
const char* const PVAPIKeyValues::LAST_RUN_SUCCESSFUL = "1";
const char* const PVAPIKeyValues::LAST_RUN_FAILED = "2";
const char* const PVAPIKeyValues::CURRENTLY_RUNNING = "3";
// An unknown status is a value of its own and is not the same as ANY_STATUS, "5".
const char* const PVAPIKeyValues::STATUS_UNKNOWN = "4";
const char* const PVAPIKeyValues::ANY_STATUS = "5";
const char* const PVAPIKeyValues::S_DEFAULT = "*DEFAULT";
const char* const PVAPIKeyValues::SCHEDULED = "1";
// The opposite of SCHEDULED is "2", not "0" as in the yes and no pairs, and both together are "3".
const char* const PVAPIKeyValues::UNSCHEDULED = "2";
const char* const PVAPIKeyValues::SCHEDULED_AND_UNSCHEDULED = "3";
const char* const PVAPIKeyValues::DYNAMIC_WEB_REPORTING = "3";
// TRUE_, ON_ and YES_ hold the same text, as do their opposites. The closing underscore keeps
// TRUE_ and FALSE_ clear of the usual TRUE and FALSE macros.
const char* const PVAPIKeyValues::TRUE_ = "1";
const char* const PVAPIKeyValues::FALSE_ = "0";
const char* const PVAPIKeyValues::ON_ = "1";
const char* const PVAPIKeyValues::OFF_ = "0";
const char* const PVAPIKeyValues::YES_ = "1";
const char* const PVAPIKeyValues::NO_ = "0";
