/*
 * Checks the trash record's field table with the shared round-trip helper and pins which id key is
 * read.
 */
#include "features/trash/data/models/trash_item_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

TEST(TrashFieldTableTest, RoundTripInKeyOrderStrictAndLenient) {
  // The last two objects each break one kind: a number as the type, text as the amount.
  expectFieldTable<TrashItemModel>(R"({"id":"X1","type":"invoice","displayTitle":"INV-1","displaySubtitle":"Nimal",)"
                                   R"("deletedAt":"2025-03-04T05:06:07.000Z","amount":1250.5,"metadata":"{\"k\":1}"})",
                                   {R"({"type":3})", R"({"amount":"12"})"});
  // "id" first, "_id" only when "id" holds nothing.
  EXPECT_EQ(TrashItemModel::fromJson(QJsonObject{{"_id", "A"}, {"id", "B"}}).id, "B");
  // A null "id" counts as empty.
  EXPECT_EQ(TrashItemModel::fromJson(QJsonObject{{"_id", "A"}, {"id", QJsonValue::Null}}).id, "A");
}

}  // namespace
