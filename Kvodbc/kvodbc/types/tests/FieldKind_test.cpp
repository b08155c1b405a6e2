/*
 * Builds one object per listed field class and asks two questions of it: what the yfieldkind
 * predicates make of its ClassNumber(), and whether a dynamic_cast to the matching class succeeds.
 * Both answers must agree for yes and for no, so a number that falls into a second group fails
 * just as one missing from its own group does. The vector owns the objects through YField
 * pointers, and the checks see them through that base alone.
 */
#include "ydatetime.h"
#include "yfieldkind.h"
#include "ynumeric.h"
#include "ytext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The class numbers must sort every field class as the language's own
// casts do; a new class or a changed number shows here.
TEST(FieldKindTest, ClassNumbersSortFieldsAsCastsDo)
{
    // A field class is checked by this test once an object of it stands in this list.
    std::vector<std::unique_ptr<YField>> fields;
    fields.emplace_back(new YTiny);
    fields.emplace_back(new YShort);
    fields.emplace_back(new YLong);
    fields.emplace_back(new YBigInt);
    fields.emplace_back(new YFloat);
    fields.emplace_back(new YDouble);
    fields.emplace_back(new YPacked(7, 2));
    fields.emplace_back(new YZoned(7, 2));
    fields.emplace_back(new YMoney);
    fields.emplace_back(new YMoney4);
    fields.emplace_back(new YAscii(4));
    fields.emplace_back(new YEbcdic(4));
    fields.emplace_back(new YGraphic(4));
    fields.emplace_back(new YByte(4));
    fields.emplace_back(new YDTime(0, 10, 0, 10));
    fields.emplace_back(new YDate);
    fields.emplace_back(new YTime);
    fields.emplace_back(new YTimeStamp);
    fields.emplace_back(new YDateTim4);
    fields.emplace_back(new YDateTime);
    fields.emplace_back(new YSqlDate);
    fields.emplace_back(new YSqlTime);
    fields.emplace_back(new YSqlTStamp);
    using namespace yfieldkind;
    for (const auto& f : fields) {
        const int32_t n = f->ClassNumber();
        // The same checks run for all the objects, so a failure needs the class name to be of use.
        SCOPED_TRACE(f->isA().Name());
        EXPECT_EQ(IsDecimal(n), dynamic_cast<const YDecimalField*>(f.get()) != nullptr);
        EXPECT_EQ(IsInteger(n), dynamic_cast<const YIntegerField*>(f.get()) != nullptr);
        EXPECT_EQ(IsFloating(n), dynamic_cast<const YFloatingField*>(f.get()) != nullptr);
        EXPECT_EQ(IsText(n), dynamic_cast<const YTextField*>(f.get()) != nullptr);
        EXPECT_EQ(IsDateTime(n), dynamic_cast<const YDTime*>(f.get()) != nullptr);
        // From here a single number is compared, while the cast also accepts derived classes: a
        // listed class derived from YAscii but with its own number would fail.
        EXPECT_EQ(n == kAscii, dynamic_cast<const YAscii*>(f.get()) != nullptr);
        EXPECT_EQ(n == kEbcdic, dynamic_cast<const YEbcdic*>(f.get()) != nullptr);
        EXPECT_EQ(n == kByte, dynamic_cast<const YByte*>(f.get()) != nullptr);
        EXPECT_EQ(n == kPacked, dynamic_cast<const YPacked*>(f.get()) != nullptr);
    }
}

} // namespace
