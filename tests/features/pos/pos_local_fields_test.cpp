#include "features/pos/data/local/models/pos_local_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

// The stored rows are read leniently: a value of another kind is a default.
TEST(PosLocalFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<PosCategory>(R"({"serverId":"K1","name":"Drinks","colorHex":"#FF0000","iconName":"cup",)"
                                R"("sortOrder":3})",
                                {R"({"name":7})", R"({"sortOrder":"3"})"});
  const PosCategory c = PosCategory::fromJson(QJsonObject{{"name", 7}, {"sortOrder", 2.9}});
  EXPECT_EQ(c.name, "");
  EXPECT_EQ(c.sortOrder, 2);
}

}  // namespace
