// The builder's sheet over test pages whose test follows a flag, the plain
// sheet's Close and Print buttons, and the builder's options with every
// host's preset.
#include "BuilderWindows.h"

#include "KvlDialogAttributes.h"
#include "KvlGenPropertySheet.h"
#include "KvlPropertyPage.h"
#include "KvlPropertySheet.h"

#include <QCursor>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <array>

namespace {

// A page that applies while `valid` is set and whose apply step answers `accept`.
class FlagPage : public KvlPropertyPage {
public:
    explicit FlagPage(const char* title) : KvlPropertyPage(900)
    {
        // The CString is a temporary that ends with this statement, so the title holds later only
        // because the page keeps its own copy.
        SetPageTitle(CString(title));
    }
    // The flag is read again when the sheet validates its pages, so a test that changes it on an
    // open sheet calls ValidatePages before looking.
    BOOL IsValid() const override { return valid ? TRUE : FALSE; }
    BOOL OnApply() override
    {
        // Counted before the answer is given, so a refused apply raises the count as much as an
        // accepted one.
        ++applied;
        return accept ? TRUE : FALSE;
    }
    bool valid = true;
    bool accept = true;
    int applied = 0;
};

class BuilderSheet : public ::testing::Test {
protected:
    BuilderWindows m_windows;  // before the pages: they are widgets

    // The pages the sheet shows, by title.
    static std::string Shown(const CPropertySheet& sheet)
    {
        // The one-letter titles are run together without a separator, so "AC" means page A
        // followed by page C.
        std::string titles;
        // GetPageCount and GetPage cover the pages on show, while ListedPages also counts those
        // added but not applying at the moment.
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            titles += sheet.GetPage(i)->Title().toStdString();
        return titles;
    }
    // Delivers the posted wizard buttons.
    static void Settle() { QCoreApplication::sendPostedEvents(); }

    // The pages belong to the fixture and the sheets are locals of the test bodies, so these pages
    // outlive the sheets that point to them.
    FlagPage a{"A"}, b{"B"}, c{"C"};
};

TEST_F(BuilderSheet, ShowsTheApplyingPagesInTheOrderTheyWereAdded)
{
    KvlPropertySheet sheet("Query", nullptr);
    for (FlagPage* page : {&a, &b, &c})
        sheet.AddPage(page);
    b.valid = false;
    // OnModal only queues the action; DoModal below runs the event loop that carries it out, so
    // the action must be queued first.
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        EXPECT_EQ(Shown(*shown), "AC");
        b.valid = true;
        shown->ValidatePages();
        EXPECT_EQ(Shown(*shown), "ABC") << "B comes back in second place";
        shown->SetActivePage(&c);
        c.valid = false;
        shown->ValidatePages();
        EXPECT_EQ(Shown(*shown), "AB") << "the active page goes too";
        EXPECT_NE(shown->GetActivePage(), &c);
        shown->RemovePage(&a);
        // A is gone and C no longer applies, yet the count is 2: B and the hidden C are both still
        // listed.
        EXPECT_EQ(shown->ListedPages(), 2);
        shown->RemovePage(5);
        EXPECT_EQ(shown->ListedPages(), 2) << "a position past the end changes nothing";
        // The action has to close the sheet itself, as DoModal returns only when the modal loop
        // ends.
        shown->PressCancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(BuilderSheet, AStartPageThatDoesNotApplyStartsOnTheFirstPageShown)
{
    // Start page 1 is B, which is listed but does not apply; 7 lies past the three listed pages.
    // Both fall back to A.
    for (int start : {1, 7}) {
        KvlPropertySheet sheet("Query", nullptr, start);
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.AddPage(&c);
        b.valid = false;
        OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
            EXPECT_EQ(shown->GetActivePage(), &a) << "start page " << start;
            shown->PressCancel();
        });
        sheet.DoModal();
    }
    // B still does not apply here, so the sheet shows A and C. Counted over the shown pages, 2
    // would be past the end; opening on C proves that the number is a position in the list of
    // added pages.
    KvlPropertySheet sheet("Query", nullptr, 2);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.AddPage(&c);
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        EXPECT_EQ(shown->GetActivePage(), &c) << "the start page counts in list order";
        shown->PressCancel();
    });
    sheet.DoModal();
}

TEST_F(BuilderSheet, WizardButtonsFollowThePagesShownAndTheLastPageListed)
{
    KvlPropertySheet sheet("Query", nullptr);
    sheet.m_psh.dwFlags |= PSH_WIZARD;
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.AddPage(&c);
    c.valid = false;
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        auto button = [shown](int id) { return shown->GetDlgItem(id); };
        Settle();
        EXPECT_EQ(shown->GetActivePage(), &a);
        EXPECT_FALSE(button(ID_WIZBACK)->isEnabled());
        EXPECT_TRUE(button(ID_WIZNEXT)->isEnabled());
        shown->PressNext();
        Settle();
        EXPECT_EQ(shown->GetActivePage(), &b);
        EXPECT_TRUE(button(ID_WIZBACK)->isEnabled());
        // B is the last page shown but not the last one listed, because C is merely not applying.
        // So Next has no target and is disabled, while Finish stays hidden.
        EXPECT_FALSE(button(ID_WIZNEXT)->isEnabled()) << "nothing to go on to";
        EXPECT_FALSE(button(ID_WIZFINISH)->isVisible());
        c.valid = true;
        // C must be back among the shown pages before PressNext, or there would be no page to move
        // to.
        shown->ValidatePages();
        shown->PressNext();
        Settle();
        EXPECT_EQ(shown->GetActivePage(), &c);
        EXPECT_TRUE(button(ID_WIZFINISH)->isVisible() && button(ID_WIZFINISH)->isEnabled());
        EXPECT_TRUE(button(ID_WIZBACK)->isEnabled());
        QTest::mouseClick(shown->GetDlgItem<QPushButton>(ID_WIZFINISH), Qt::LeftButton);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK) << "Finish ends as OK does";
    EXPECT_EQ(c.applied, 1);
    // Moving on with Next asked neither A nor B to apply; the one request goes to the page that is
    // active when Finish is clicked.
    EXPECT_EQ(a.applied + b.applied, 0);
}

TEST_F(BuilderSheet, OkAndApplyAskOnlyTheActivePage)
{
    KvlPropertySheet sheet("Query", nullptr);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        // B is opened once and left again, so its count of zero at the end is that of a page the
        // user has visited.
        shown->SetActivePage(&b);
        shown->SetActivePage(&a);
        // B's modified mark is the probe: a refused apply on A must leave it, and a successful one
        // must clear it although B is not active.
        b.SetModified();
        a.accept = false;
        QTest::mouseClick(shown->GetDlgItem<QPushButton>(ID_APPLY_NOW), Qt::LeftButton);
        EXPECT_TRUE(b.IsModified()) << "a refused apply changes nothing";
        shown->OnOK();
        EXPECT_TRUE(shown->isVisible()) << "the refusing page keeps the sheet open";
        a.accept = true;
        shown->OnApply();
        EXPECT_FALSE(b.IsModified()) << "a good apply marks every page unchanged";
        shown->OnOK();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The four requests are the refused Apply click, the refused OnOK, the accepted OnApply and
    // the closing OnOK.
    EXPECT_EQ(a.applied, 4);
    EXPECT_EQ(b.applied, 0) << "the other page is never asked";
}

TEST_F(BuilderSheet, NestedWaitsKeepTheHourglassUntilTheLastEnds)
{
    // Qt keeps override cursors on a stack. With an I-beam below, the checks can tell a wait
    // cursor that was taken off from one that is still there.
    QGuiApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
    KvlPropertySheet sheet("Query", nullptr);
    sheet.AddPage(&a);
    a.BeginWaiting();
    EXPECT_EQ(a.Sheet(), &sheet);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Two waits are now open, one begun through the page and one through the sheet. The first end
    // leaves one, so the hourglass stays; the second uncovers the I-beam.
    sheet.BeginWaiting();
    sheet.EndWaiting();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    a.EndWaiting();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    sheet.EndWaiting();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor) << "an extra end changes nothing";
    // Takes off the I-beam pushed at the start; the stack belongs to the application and would
    // carry over into the next test.
    QGuiApplication::restoreOverrideCursor();
}

TEST_F(BuilderSheet, PageTitleIsTheSheetsOwnCopy)
{
    KvlPropertyPage page(900);
    {
        CString title("Tables");
        page.SetPageTitle(title);
        // The caller's string is first overwritten and then destroyed, so a page that had kept a
        // pointer into it could not return "Tables".
        title = "Gone";
    }
    EXPECT_EQ(page.Title(), "Tables");
}

TEST_F(BuilderSheet, GeneralSheetClosesWithoutCancelAndCarriesPrint)
{
    KvlGenPropertySheet sheet("General", nullptr);
    KvlGenPropertyPage page(900, 4711);
    // As with the Win32 structure, pszTitle counts only when PSP_USETITLE is set in the flags.
    page.m_psp.dwFlags |= PSP_USETITLE;
    page.m_psp.pszTitle = "Page";
    sheet.AddPage(&page);
    // Both requests are made before the window is open, so the sheet has to remember them until
    // DoModal shows it.
    sheet.CloseNoCancel();
    sheet.EnablePrintButton();
    OnModal<KvlGenPropertySheet>([&](KvlGenPropertySheet* shown) {
        // Cancel and Apply are hidden, not removed: GetDlgItem still finds them.
        EXPECT_FALSE(shown->GetDlgItem(IDCANCEL)->isVisible());
        EXPECT_FALSE(shown->GetDlgItem(ID_APPLY_NOW)->isVisible());
        EXPECT_EQ(shown->GetDlgItemText(IDOK), "Close");
        auto* print = shown->GetDlgItem<QPushButton>(KvlGenPropertySheet::IDC_PRINT);
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->text(), "Print");
        EXPECT_LT(print->x(), shown->GetDlgItem(IDOK)->x()) << "one step left of OK";
        EXPECT_EQ(page.IsInitialised(), 1);
        EXPECT_EQ(page.HelpId(), 4711);
        shown->PressOK();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
}

// The flags in table order: ShowDescriptions ... UseRolapAlias.
using Flags = std::array<int, 17>;

// The values are matched by position, so the order of these getters must stay the same as the
// column order of the table in the next test.
Flags FlagsOf(const KvlDialogAttributes& x)
{
    return {x.ShowDescriptions(), x.UsePrompts(), x.UsesVariables(), x.UsesOperators(), x.AS400only(),
            x.ShowDefaultDataSource(), x.ForceValidate(), x.ConfirmDataSourceChanges(), x.UseMembers(),
            x.AllowChangeLink(), x.AssumeSourceRunTimeOnly(), x.IgnoreSourceRunTimeOnly(), x.DocumentIsOpening(),
            x.ShowColumnPropNamesPage(), x.ShowColumnSystemInformation(), x.OnlyDisplayDataSource(),
            x.UseRolapAlias()};
}

TEST(KvlDialogAttributes, DefaultsAndEveryHostsPreset)
{
    // A flag that is on reads back as -1, the value of a set one-bit signed field, so comparing it
    // with 1 would fail.
    const int S = -1;
    struct Case {
        const char* preset;
        void (KvlDialogAttributes::*apply)();
        Flags flags;
        int mode;
        long rowLimit;
    } cases[] = {
        {"defaults", nullptr, {S, S, S, 0, 0, S, 0, S, S, S, 0, 0, 0, S, 0, 0, 0}, 0, -1},
        {"ferrant", &KvlDialogAttributes::SetForFerrant, {S, 0, 0, 0, S, S, 0, S, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 7, 0},
        {"data view", &KvlDialogAttributes::SetForDataView, {S, 0, 0, 0, S, 0, 0, S, 0, S, 0, S, 0, 0, S, 0, 0}, 1, -1},
        {"model", &KvlDialogAttributes::SetForModel, {S, 0, 0, 0, 0, S, 0, S, S, S, 0, S, 0, 0, 0, 0, S}, 0, -1},
        {"query", &KvlDialogAttributes::SetForQuery, {S, S, S, 0, 0, S, 0, S, S, S, 0, 0, 0, 0, 0, 0, 0}, 0, -1},
        {"lookup", &KvlDialogAttributes::SetForLookup, {S, S, S, 0, 0, S, 0, S, S, S, 0, 0, 0, 0, 0, 0, 0}, 0, -1},
    };
    for (const Case& c : cases) {
        KvlDialogAttributes attributes;
        // Mode starts at 7, so a preset that leaves it alone ends with 7, as ferrant does; the
        // other presets end with 1 or 0. The title is set beforehand to show that no preset here
        // changes it.
        attributes.Mode(7).ExpressionTitle(CString("Title"));
        if (c.apply != nullptr)
            (attributes.*c.apply)();
        else
            attributes.Mode(0);
        EXPECT_EQ(FlagsOf(attributes), c.flags) << c.preset;
        EXPECT_EQ(attributes.Mode(), c.mode) << c.preset << ": only the data view and model presets set the mode";
        EXPECT_EQ(attributes.RowLimit(), c.rowLimit) << c.preset;
        EXPECT_STREQ(attributes.DefaultFormat(), "TEXT") << c.preset;
        EXPECT_STREQ(attributes.ExpressionTitle(), "Title") << c.preset;
    }
}

TEST(KvlDialogAttributes, SettersTakeBitZeroAndCopiesAreIndependent)
{
    KvlDialogAttributes attributes;
    // 2 has bit zero clear, so it switches off a flag that is on by default; 3 has it set, so it
    // switches on one that is off.
    EXPECT_EQ(attributes.UseMembers(2).UseMembers(), 0);
    EXPECT_EQ(attributes.OnlyDisplayDataSource(3).OnlyDisplayDataSource(), -1);
    KvlDialogAttributes copy(attributes);
    // Changes both strings and two flags on the copy, so the checks on the original would notice
    // storage shared between the two.
    copy.DefaultFormat(CString("HTML")).ExpressionTitle(CString("Edit")).ForceValidate(1).OnlyDisplayDataSource(0);
    EXPECT_STREQ(attributes.DefaultFormat(), "TEXT");
    EXPECT_TRUE(attributes.ExpressionTitle().IsEmpty());
    EXPECT_EQ(attributes.ForceValidate(), 0);
    EXPECT_EQ(attributes.OnlyDisplayDataSource(), -1);
    // Assignment is tested apart from the copy constructor above; afterwards a string and all
    // seventeen flags must match.
    attributes = copy;
    EXPECT_STREQ(attributes.DefaultFormat(), "HTML");
    EXPECT_EQ(FlagsOf(attributes), FlagsOf(copy));
}

} // namespace
