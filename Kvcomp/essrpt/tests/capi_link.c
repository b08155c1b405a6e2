/* A C program linked with KVESSRPT.so: one report from hand-written XML
 * validated and run on the stand-in, every text received through the
 * callback with this program's own pointer. Exit status 0 when all held. */
#include "KvEssRpt.h"

#include <stdio.h>
#include <string.h>

/* Holds the last text received and a running count, which lets main check both what a call sent
   and whether it sent anything. */
struct Received {
    char text[256];
    int calls;
};

static void Keep(intptr_t user, const char* text, int length)
{
    struct Received* received = (struct Received*)user;
    /* Leaves one byte for the terminator: a text of 300 bytes is cut to 255, a shorter one is kept
       whole. The terminator is added here because the length comes separately. */
    int kept = length < (int)sizeof(received->text) - 1 ? length : (int)sizeof(received->text) - 1;
    memcpy(received->text, text, (size_t)kept);
    received->text[kept] = '\0';
    ++received->calls;
}

static const char kReport[] =
    "<Report id=\"_1\"><Queries><EssQuery id=\"_2\" ver=\"1\"><Server>localhost</Server>"
    "<Application>Sample</Application><Database>Basic</Database><DescriptionFormat>3</DescriptionFormat>"
    "<RowDimensions><Dimension id=\"_3\"><Name>Market</Name><SelectedMembers><SelectedMember id=\"_4\">"
    "<Name>East</Name><SelectedMbrMode>1</SelectedMbrMode></SelectedMember></SelectedMembers></Dimension>"
    "</RowDimensions><ColDimensions><Dimension id=\"_5\"><Name>Measures</Name><SelectedMembers>"
    "<SelectedMember id=\"_6\"><Name>Sales</Name></SelectedMember></SelectedMembers></Dimension>"
    "</ColDimensions></EssQuery></Queries></Report>";

/* Prints the last text received, which may come from an earlier step, and returns the exit status
   for main. */
static int Fail(const char* step, const struct Received* received)
{
    fprintf(stderr, "%s failed: %s (%d texts)\n", step, received->text, received->calls);
    return 1;
}

int main(void)
{
    struct Received received = {{0}, 0};
    /* The pointer travels through the library as an integer and Keep casts it back, so received
       has to live as long as calls are made. */
    const intptr_t user = (intptr_t)&received;
    EssRptContext* context = NULL;
    EssRptReport* report = NULL;
    EssRptResultSet* result = NULL;
    double value = 0;
    if (!EssRpt_Initialize(Keep, "C harness", &context, user) || received.calls != 1)
        return Fail("Initialize", &received);
    if (!EssRpt_CreateReport(context, &report, user))
        return Fail("CreateReport", &received);
    if (EssRpt_FromString(report, kReport, (int)strlen(kReport), user) != 1 || received.calls != 2)
        return Fail("FromString", &received);
    /* Success is 0 here, unlike the 1 expected from FromString and GetResultSet. */
    if (EssRpt_Validate(report, NULL, "admin", "Secret1", NULL, user) != 0 || received.calls != 3)
        return Fail("Validate", &received);
    /* The row count is read only if the first call succeeded, as || stops at the first true
       condition. */
    if (EssRpt_GetResultSet(report, NULL, 1, &result, user) != 1 || EssRpt_TableRowCount(result) != 2)
        return Fail("GetResultSet", &received);
    EssRpt_ColumnName(result, 1, NULL, user);
    /* The count was 3 after Validate, so GetResultSet and ColumnName have added two texts between
       them. */
    if (strcmp(received.text, "Sales") != 0 || received.calls != 5)
        return Fail("ColumnName", &received);
    EssRpt_TableStringAt(result, 1, 0, user);
    if (strcmp(received.text, "Boston") != 0 || EssRpt_TableFloatAt(result, 1, 1, &value) != 1 || value <= 0)
        return Fail("TableStringAt", &received);
    /* Released in the reverse order of creation: result, report, then the context they came from. */
    EssRpt_ReleaseResultSet(result);
    EssRpt_DeleteReport(report);
    EssRpt_Terminate(context);
    return 0;
}
