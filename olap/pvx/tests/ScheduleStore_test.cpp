// The schedule commands against kvanalysis's schedule store: instances kept
// as sent in both layouts, maps refused by their forms with nothing stored,
// the rights to create and manage, the list's filters, hosts and runs.
#include "CommandsFixture.h"

#include <mfc/KvHooks.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using pvxtest::Commands;
using TextMap = std::map<std::string, std::string>;

// Drives the schedule commands as a client does: Valid makes a schedule map the server accepts,
// Add sends it and notes the identifier in made, and Listed or Taken turn the returned records
// into plain maps that compare with EXPECT_EQ. TearDown removes what made holds, so a test may
// assume an empty store at its start.
class ScheduleStore : public Commands {
protected:
    void SetUp() override
    {
        Commands::SetUp();
        const std::string folder = pvapitest::Server().Folder();
        // The folders must exist before the streams below open, since ofstream creates a file but
        // no directory and would fail without a sound.
        std::filesystem::create_directories(folder + "/files/Schedules");
        // The unnamed stream closes at the end of its statement, so the content is on disk before
        // a test asks for it.
        std::ofstream(folder + "/files/Schedules/daily.dbq") << "query";
        std::ofstream(folder + "/files/Schedules/month.rpt") << "report";
        // Tab-separated columns that come back as HOST_NAME, HOST_DESC, HOST_TYPE and
        // SERVERSERVICE; the last column of WEB is the "3" that HostsComeFromTheFixture expects.
        std::ofstream(folder + "/hosts.txt") << "HOSTA\tFirst host\t1\t1\nWEB\tWeb reporting\t1\t3\n";
        // Pairs an instance name with how its run goes: Failing ends with status 2 and Slow stays
        // at 3 without an end time. A name not in the file, such as Daily, succeeds with status 1.
        std::ofstream(folder + "/runs.txt") << "Failing\tfail\nSlow\trunning\n";
    }
    void TearDown() override
    {
        // A test may end logged in as VIEWER, who may not remove the instances of others, so the
        // removal runs as an administrator.
        if (!made.empty())
            LoginAt("4.5.21", "ADMIN", "admin");
        // The results are ignored on purpose: an instance the test itself removed is still in
        // made, and its second removal just returns 30.
        for (const std::string& id : made)
            server->RemoveScheduleInstance(id.c_str());
        Commands::TearDown();
    }

    // A weekly schedule for Monday and Friday at 03:00 that the server accepts, so a test can
    // change one key and know that key decides the outcome. Each day name is padded to ten
    // characters, twenty for the two. The output file follows the name: Valid("Daily") gives
    // /Out/Daily.pdf, which the list's filter test relies on.
    static TextMap Valid(const char* name)
    {
        return {{"INST_TYPE", "1100"},       {"REFOBJ_NAME", "/Schedules/daily.dbq"},
                {"PVX_SERVER", "Main"},      {"INST_NAME", name},
                {"FREQ", "*WEEKLY"},         {"TIME", "03.00.00"},
                {"DAY_OF_WEEK", "*MON      *FRI      "}, {"ENABLED", "1"},
                {"PVX_USER", "DEMO"},        {"PVX_PWD", "KVE1:0a1b2c"},
                {"HOST_NAME", "HOSTA"},      {"OUTPUT_FILE", "/Out/" + std::string(name) + ".pdf"}};
    }
    // Empties the map first, so a map that was used for an earlier answer keeps none of its old
    // keys.
    static void Fill(CMapStringToString& map, const TextMap& values)
    {
        map.RemoveAll();
        for (const auto& [key, value] : values)
            map.SetAt(key.c_str(), value.c_str());
    }
    // Copies into an ordered map, so that two results compare by content whatever order the MFC
    // hash map walks them in.
    static TextMap Read(const CMapStringToString& map)
    {
        TextMap values;
        // GetNextAssoc moves the position on and sets it to null after the last pair, which ends
        // the loop; an empty map starts with null.
        for (POSITION at = map.GetStartPosition(); at != nullptr;) {
            CString key, value;
            map.GetNextAssoc(at, key, value);
            values[static_cast<const char*>(key)] = static_cast<const char*>(value);
        }
        return values;
    }
    // Adds an instance; its identifier, or "" with the result in result.
    std::string Add(const TextMap& schedule, const TextMap& variables = {{"REGION", "'N','S'"}}, int* result = nullptr)
    {
        // The metadata is the same short text for every instance added here;
        // InstancesAreKeptAsSentInBothLayouts expects exactly that text back.
        CMapStringToString s, v;
        Fill(s, schedule);
        Fill(v, variables);
        CString id;
        const int code = server->AddScheduleInstance(id, s, v, "<prop><title>x</title></prop>");
        if (result != nullptr)
            *result = code;
        // Just the stored instances are noted, since a refused one leaves nothing for TearDown to
        // remove.
        if (code == 0)
            made.emplace_back(static_cast<const char*>(id));
        return code == 0 ? std::string(static_cast<const char*>(id)) : "";
    }
    // The listed records by name, filtered.
    std::map<std::string, TextMap> Listed(const TextMap& filter = {})
    {
        CMapStringToString f;
        Fill(f, filter);
        CPtrList records;
        std::map<std::string, TextMap> listed;
        // A failed call leaves an entry named "failed" instead of an empty result. Otherwise a
        // test that expects an empty list would also pass when listing did not work at all.
        if (server->ListScheduleInstances(f, records) != 0)
            listed["failed"] = {};
        while (!records.IsEmpty()) {
            // The list holds untyped pointers that the caller must free, so the record is owned
            // from the moment it leaves the list and is deleted after its values are copied.
            std::unique_ptr<KvlRemoteRecord> record(static_cast<KvlRemoteRecord*>(records.RemoveHead()));
            // The record's name is the instance identifier, not INST_NAME, so tests look rows up
            // with the value Add returned.
            listed[static_cast<const char*>(record->Name)] = Read(record->Values);
        }
        return listed;
    }
    // Keeps the records in list order, unlike Listed, and leaves the list empty, so the same list
    // can be passed to another call.
    static std::vector<TextMap> Taken(CPtrList& records)
    {
        std::vector<TextMap> values;
        while (!records.IsEmpty()) {
            std::unique_ptr<KvlRemoteRecord> record(static_cast<KvlRemoteRecord*>(records.RemoveHead()));
            values.push_back(Read(record->Values));
        }
        return values;
    }

    // Identifiers of the instances Add stored, including those a test has removed since.
    std::vector<std::string> made;
};

TEST_F(ScheduleStore, InstancesAreKeptAsSentInBothLayouts)
{
    // The instance of the first round is still stored when the second adds another Daily, so two
    // instances may share a name.
    for (const char* version : {"4.5.21", "4.4"}) {
        LoginAt(version);
        const std::string id = Add(Valid("Daily"));
        ASSERT_FALSE(id.empty()) << version;
        CMapStringToString schedule, variables;
        CString metadata;
        ASSERT_EQ(0, server->GetInstanceInfo(id.c_str(), schedule, variables, metadata)) << version;
        // Whole maps are compared, so a key that the server drops, adds or rewrites fails the
        // test, as do lost padding blanks.
        EXPECT_EQ(Valid("Daily"), Read(schedule)) << version;
        EXPECT_EQ((TextMap{{"REGION", "'N','S'"}}), Read(variables)) << version;
        EXPECT_STREQ("<prop><title>x</title></prop>", metadata) << version;

        TextMap changed = Valid("Daily");
        changed["FREQ"] = "*MONTHLY";
        // Two digits and eight blanks make the ten characters the server wants. DAY_OF_WEEK stays
        // in the map although the schedule is now monthly, and must come back too.
        changed["DAY_OF_MONTH"] = "31        ";
        Fill(schedule, changed);
        // Sending no variables shows that an update replaces them: if it merged, REGION would
        // still be there afterwards.
        variables.RemoveAll();
        ASSERT_EQ(0, server->UpdateScheduleInstance(id.c_str(), schedule, variables, "<prop/>")) << version;
        ASSERT_EQ(0, server->GetInstanceInfo(id.c_str(), schedule, variables, metadata));
        EXPECT_EQ(changed, Read(schedule)) << version;
        EXPECT_EQ(0, variables.GetCount()) << version;
        EXPECT_STREQ("<prop/>", metadata) << version;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScheduleStore, MapsBreakingTheServersFormsAreRefusedWithNothingStored)
{
    struct Case {
        const char* key;
        const char* value;
    };
    // Each case spoils one key of an accepted map. "*MON      *FRI" lacks the last six blanks, so
    // it has 14 characters instead of 20. month.rpt does exist but does not go with type 1100;
    // ListsFilterByExactValues stores it under 1101.
    const Case cases[] = {
        {"FREQ", "*DAILY"},
        {"FREQ", ""},
        {"TIME", "24.00.00"},
        {"TIME", "12.60.00"},
        {"TIME", "1200.00"},
        {"DAY_OF_WEEK", "*MON      *FRI"},
        {"DAY_OF_WEEK", ""},
        {"INST_NAME", "Daily\nSecond"},
        {"INST_TYPE", "1101"},
        {"INST_TYPE", ""},
        {"REFOBJ_NAME", "/Schedules/none.dbq"},
        {"REFOBJ_NAME", "/Schedules/../../daily.dbq"},
        {"REFOBJ_NAME", "/Schedules/month.rpt"},
        {"HOST_NAME", "NOHOST"},
    };
    for (const Case& c : cases) {
        TextMap schedule = Valid("Refused");
        schedule[c.key] = c.value;
        // Cleared for each case, so that the count below proves one refusal shows exactly one
        // message box.
        boxes.clear();
        int result = 0;
        EXPECT_EQ("", Add(schedule, {}, &result)) << c.key << "=" << c.value;
        EXPECT_EQ(30, result) << c.key << "=" << c.value;
        ASSERT_EQ(1u, boxes.size()) << c.key;
        // The mask keeps the icon bits of the message box type and drops the button bits, so the
        // check holds whatever buttons the box has.
        EXPECT_EQ(unsigned(MB_ICONWARNING), boxes[0].type & 0xF0) << c.key;
    }
    // Dates: a real date or *CURRENT; the monthly day 1 to 31 padded to ten.
    for (const auto& [freq, key, value] :
         {std::tuple{"*ONCE", "DATE", "2003-13-45"}, std::tuple{"*ONCE", "DATE", "2003-02-29"},
          std::tuple{"*ONCE", "DATE", "03-01-2003"}, std::tuple{"*MONTHLY", "DAY_OF_MONTH", "32        "},
          std::tuple{"*MONTHLY", "DAY_OF_MONTH", "7"}, std::tuple{"*MONTHLY", "DAY_OF_MONTH", "0         "}}) {
        // DATE and DAY_OF_MONTH are not in the valid map, so the assignment below adds them.
        // 2003-02-29 fails because 2003 is no leap year, and "7" fails for its missing padding,
        // not for its value: the padded form is accepted further down.
        TextMap schedule = Valid("Refused");
        schedule["FREQ"] = freq;
        schedule[key] = value;
        int result = 0;
        EXPECT_EQ("", Add(schedule, {}, &result)) << value;
        EXPECT_EQ(30, result) << value;
    }
    int result = 0;
    // The schedule itself is valid here, so the refusal comes from the control character in the
    // variable's value.
    EXPECT_EQ("", Add(Valid("Refused"), {{"REGION", "N\x1F"}}, &result));
    EXPECT_EQ(30, result);
    EXPECT_TRUE(Listed().empty()) << "nothing was stored";

    for (const auto& [freq, key, value] :
         {std::tuple{"*ONCE", "DATE", "2004-02-29"}, std::tuple{"*ONCE", "DATE", "*CURRENT"},
          std::tuple{"*MONTHLY", "DAY_OF_MONTH", "7         "}, std::tuple{"*MONTHLY", "DAY_OF_MONTH", "*MONTHEND "},
          std::tuple{"*NONE", "HOST_NAME", ""}}) {
        // The accepted neighbours of the refused values: 2004 is a leap year, "7" with nine blanks
        // and "*MONTHEND" with one are ten characters long, and a schedule with *NONE needs no
        // host.
        TextMap schedule = Valid("Kept");
        schedule["FREQ"] = freq;
        schedule[key] = value;
        EXPECT_NE("", Add(schedule)) << value;
    }
}

TEST_F(ScheduleStore, OnlyTheCreatorOrAnAdministratorManagesAnInstance)
{
    const std::string id = Add(Valid("Mine"));
    ASSERT_FALSE(id.empty());
    LoginAt("4.5.21", "VIEWER", "view");
    int result = 0;
    // The map has an accepted form, so the refusal is about the user's right to create.
    EXPECT_EQ("", Add(Valid("Theirs"), {}, &result)) << "no CRT_SQ";
    EXPECT_EQ(30, result);
    // Another user's instance is still listed, but marked as one this user can't manage.
    EXPECT_EQ("0", Listed()[id]["CAN_MANAGE"]);
    CMapStringToString schedule, variables;
    // A valid map again, so the 30 from the update can't come from a broken form.
    Fill(schedule, Valid("Changed"));
    EXPECT_EQ(30, server->UpdateScheduleInstance(id.c_str(), schedule, variables, ""));
    EXPECT_EQ(30, server->ExecuteScheduleInstance(id.c_str()));
    EXPECT_EQ(30, server->ClearInstanceTraces(id.c_str()));
    EXPECT_EQ(30, server->RemoveScheduleInstance(id.c_str()));
    // One fresh row proves several refusals: the old name shows that neither the update nor the
    // removal took place, and the empty LAST_ATTEMPT that nothing ran.
    TextMap listed = Listed()[id];
    EXPECT_EQ("Mine", listed["INST_NAME"]) << "nothing changed";
    EXPECT_EQ("", listed["LAST_ATTEMPT"]);

    LoginAt("4.5.21", "ADMIN", "admin");
    EXPECT_EQ("1", Listed()[id]["CAN_MANAGE"]);
    EXPECT_EQ(0, server->ExecuteScheduleInstance(id.c_str()));
    EXPECT_EQ(0, server->RemoveScheduleInstance(id.c_str()));
    // An identifier that no longer exists gives the same 30 as a missing right.
    EXPECT_EQ(30, server->RemoveScheduleInstance(id.c_str())) << "gone";
}

TEST_F(ScheduleStore, ListsFilterByExactValues)
{
    const std::string daily = Add(Valid("Daily"));
    // Differs from Daily in type, object, host and frequency, so a filter on type, object or
    // output file can tell the two apart.
    TextMap report = Valid("Month");
    report["INST_TYPE"] = "1101";
    report["REFOBJ_NAME"] = "/Schedules/month.rpt";
    report["HOST_NAME"] = "";
    report["FREQ"] = "*NONE";
    const std::string month = Add(report);
    ASSERT_FALSE(daily.empty() || month.empty());

    const TextMap row = Listed()[daily];
    // The whole row is compared, which also proves that the user, the password and the timing keys
    // of the schedule are not listed. Before a first run the status is 4 and both run times are
    // empty.
    EXPECT_EQ((TextMap{{"INST_NAME", "Daily"}, {"INST_TYPE", "1100"}, {"REFOBJ_NAME", "/Schedules/daily.dbq"},
                       {"HOST_NAME", "HOSTA"}, {"ENABLED", "1"}, {"SCHED_ID", "J" + daily}, {"LAST_SUCCESS", ""},
                       {"LAST_ATTEMPT", ""}, {"STATUS", "4"}, {"OUTPUT_FILE", "/Out/Daily.pdf"}, {"CAN_MANAGE", "1"}}),
              row);
    EXPECT_EQ("", Listed()[month]["SCHED_ID"]) << "not scheduled";

    struct Case {
        TextMap filter;
        std::vector<std::string> ids;
    };
    // Values match exactly: another case of letters finds nothing, and * is no wildcard. Two keys
    // must both match. An empty value does not filter, so the empty HOST_NAME gives both instances
    // and not just Month, whose host is empty.
    const Case cases[] = {
        {{{"INST_TYPE", "1101"}}, {month}},
        {{{"REFOBJ_NAME", "/Schedules/daily.dbq"}}, {daily}},
        {{{"REFOBJ_NAME", "/Schedules/DAILY.dbq"}}, {}},
        {{{"HOST_NAME", "HOSTA"}, {"INST_TYPE", "1100"}}, {daily}},
        {{{"ATTR_FILTER", "OUTPUT_FILE=/Out/Month.pdf"}}, {month}},
        {{{"ATTR_FILTER", "OUTPUT_FILE=/Out/*.pdf"}}, {}},
        {{{"HOST_NAME", ""}}, {daily, month}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        // Listed sorts by identifier, so the expected {daily, month} also needs the identifiers to
        // sort in the order of creation.
        for (const auto& [id, values] : Listed(c.filter))
            ids.push_back(id);
        EXPECT_EQ(c.ids, ids) << c.filter.begin()->second;
    }
    // OUTPUT_FILE is accepted inside ATTR_FILTER but not as a key of its own; the call then fails,
    // which Listed reports as "failed".
    EXPECT_EQ(1u, Listed({{"OUTPUT_FILE", "/Out/Month.pdf"}}).count("failed")) << "an unknown filter key";
}

TEST_F(ScheduleStore, HostsComeFromTheFixture)
{
    CPtrList hosts;
    ASSERT_EQ(0, server->ListScheduleHosts("", hosts));
    const std::vector<TextMap> values = Taken(hosts);
    // The records come in the order of the lines in hosts.txt, so the index picks the host.
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ((TextMap{{"HOST_NAME", "HOSTA"}, {"HOST_DESC", "First host"}, {"HOST_TYPE", "1"}, {"SERVERSERVICE", "1"}}),
              values[0]);
    EXPECT_EQ("3", values[1].at("SERVERSERVICE"));
}

TEST_F(ScheduleStore, RunsWriteTracesMessagesAndTheLastRunKeys)
{
    struct Case {
        const char* name;
        const char* status;
        bool ended;
    };
    for (const Case& c : {Case{"Daily", "1", true}, Case{"Failing", "2", true}, Case{"Slow", "3", false}}) {
        const std::string id = Add(Valid(c.name));
        ASSERT_EQ(0, server->ExecuteScheduleInstance(id.c_str())) << c.name;
        // Run twice to show that a second run adds a trace and a message instead of replacing the
        // first. For Slow this also shows that an instance still marked as running can be started
        // again.
        ASSERT_EQ(0, server->ExecuteScheduleInstance(id.c_str())) << c.name;
        const TextMap row = Listed()[id];
        EXPECT_EQ(c.status, row.at("STATUS")) << c.name;
        EXPECT_FALSE(row.at("LAST_ATTEMPT").empty()) << c.name;
        // LAST_SUCCESS is filled just when the status is 1. The std::string matters: comparing two
        // char pointers would compare addresses.
        EXPECT_EQ(c.status == std::string("1"), !row.at("LAST_SUCCESS").empty()) << c.name;

        CPtrList traces, messages;
        ASSERT_EQ(0, server->GetInstanceTraces(id.c_str(), traces));
        ASSERT_EQ(0, server->GetInstanceMessages(id.c_str(), messages));
        const std::vector<TextMap> runs = Taken(traces), texts = Taken(messages);
        ASSERT_EQ(2u, runs.size()) << c.name;
        ASSERT_EQ(2u, texts.size()) << c.name;
        EXPECT_EQ(c.status, runs[0].at("STATUS")) << c.name;
        EXPECT_EQ(c.ended, !runs[0].at("END_TIME").empty()) << c.name;
        for (const char* key : {"START_TIME", "ELAPSED_TIME", "ACTIVITY_NOTE"})
            EXPECT_EQ(1u, runs[0].count(key)) << key;
        for (const char* key : {"MSG_SEQUENCE", "MSG_TIMESTAMP", "MSG_ID", "MSG_TEXT", "MSG_HELP"})
            EXPECT_EQ(1u, texts[0].count(key)) << key;
        // The text sought is the end of the password in Valid, so a trace or message that copied
        // the schedule's password would be caught.
        for (const TextMap& record : {runs[0], texts[0]})
            for (const auto& [key, value] : record)
                EXPECT_EQ(std::string::npos, value.find("0a1b2c")) << "no password in " << key;

        ASSERT_EQ(0, server->ClearInstanceTraces(id.c_str()));
        // The list can be used again because Taken emptied it above.
        ASSERT_EQ(0, server->GetInstanceTraces(id.c_str(), traces));
        EXPECT_TRUE(Taken(traces).empty());
    }
}

} // namespace
