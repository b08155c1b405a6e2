// The catalog controls' descriptions on the host stand-in: a file's and a
// field's texts, kept with the host's object settings, describe their
// entries; an object without a text is described by its name.
#include "BuilderWindows.h"
#include "BuilderHostNames.h"
#include "CatalogHostFixture.h"

#include <DulCatalogInfoComboBox.h>
#include <DulCatalogInfoListCtrl.h>

#include <QWidget>

namespace {

// Checks that the catalog controls describe tables and columns by the texts in the host's object
// settings. The suite setup runs the base setup and then writes a settings database with a text
// for one table and one of its columns. The test refreshes two list controls and a combo box from
// m_source and compares names with descriptions; entries without a text fall back to their name.
// The settings have to be written before the first refresh reads them.
class CatalogTextsHost : public CatalogHostTest<CatalogTextsHost> {
public:
    // The class passes itself to its base template, which lets the base call this static function
    // without a virtual one.
    static std::vector<std::string> HostArgs() { return {"--catalog-names"}; }
    // Hides the base's static function of the same name, so the base setup has to be called
    // explicitly, and before the file is written.
    static void SetUpTestSuite()
    {
        CatalogHostTest::SetUpTestSuite();
        // An empty column_name marks the table's own text. The markup, entity and quotes in the
        // other text have to reach the control unchanged.
        WriteHostFile("object_settings.sqlite",
                      "CREATE TABLE object_settings (user_name, library, object, column_name, long_name, "
                      "row_condition, may_update, visible, may_join, may_distinct, text);"
                      "INSERT INTO object_settings (user_name, library, object, column_name, text) VALUES "
                      "('*PUBLIC', 'KVDEMO', 'ORDERS', '', 'Orders of the day'),"
                      "('*PUBLIC', 'KVDEMO', 'ORDERS', 'ORDERNO', 'Order number <b>&amp;</b> \"key\"');");
    }

protected:
    BuilderWindows m_windows;
};

std::string DescriptionAt(const DulCatalogInfoListCtrl& list, int row)
{
    CString text;
    list.GetDescriptionAt(row, text);
    // The returned string copies the characters before the local CString is destroyed.
    return static_cast<const char*>(text);
}

TEST_F(CatalogTextsHost, TablesAndColumnsAreDescribedByTheirTexts)
{
    QWidget page;
    auto* tables = new DulCatalogInfoListCtrl(&page);
    tables->Initialize(m_source, DulCatalogRowText::Tables, "NULL", 1);
    ASSERT_TRUE(DulSucceeded(tables->RefreshCatalogInfo(NullName(), DulString("KVDEMO"), DulString("%"), NullName(),
                                                        NullName(), DulCatalogRowText::Tables, TableTypeAll)))
        << Message();
    // Keyed by name, so the order of the tables does not matter. A missing table would give an
    // empty string and fail the comparison.
    std::map<std::string, std::string> described;
    for (int row = 0; row < tables->GetItemCount(); ++row) {
        CString name;
        tables->GetNameAt(row, name);
        described[static_cast<const char*>(name)] = DescriptionAt(*tables, row);
    }
    EXPECT_EQ(described["ORDERS"], "Orders of the day");
    EXPECT_EQ(described["ITEMS"], "ITEMS") << "no text: the name";

    auto* columns = new DulCatalogInfoListCtrl(&page);
    columns->Initialize(m_source, DulCatalogRowText::Columns, "NULL", 1);
    ASSERT_TRUE(DulSucceeded(columns->RefreshCatalogInfo(NullName(), DulString("KVDEMO"), DulString("ORDERS"),
                                                         NullName(), DulString("%"), DulCatalogRowText::Columns,
                                                         TableTypeAll)))
        << Message();
    ASSERT_GE(columns->GetItemCount(), 2);
    EXPECT_EQ(DescriptionAt(*columns, 0), "Order number <b>&amp;</b> \"key\"");
    // CUSTNO has no settings row, so its name stands in.
    EXPECT_EQ(DescriptionAt(*columns, 1), "CUSTNO");

    DulCatalogInfoComboBox box(&page);
    box.Initialize(m_source, DulCatalogInfoComboBox::Tables, "NULL", 1, 0);
    // The full table name as pattern narrows the box to one entry.
    ASSERT_TRUE(DulSucceeded(box.RefreshCatalogInfo(NullName(), DulString("KVDEMO"), DulString("ORDERS"), NullName(),
                                                    NullName(), DulCatalogInfoComboBox::Tables, TableTypeAll)));
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemText(0).toStdString(), "ORDERS\tOrders of the day");
}

} // namespace
