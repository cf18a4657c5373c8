/*
 * Feeds a full support ticket and two with a wrong-typed value to the shared field-table check,
 * then shows that "_id" wins over "id" on reading and that the id is written first.
 */
#include "features/settings/data/models/support_ticket_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

TEST(SupportTicketFieldTableTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<SupportTicketModel>(
      R"({"id":"T1","subject":"Printer","message":"No paper feed","priority":"high","status":"resolved",)"
      R"("createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-02T00:00:00Z"})",
      {R"({"subject":1})", R"({"priority":false})"});
  // Read from "_id" before "id", written as "id".
  const SupportTicketModel t = SupportTicketModel::fromJson(QJsonObject{{"_id", "A"}, {"id", "B"}});
  EXPECT_EQ(t.id, "A");
  EXPECT_EQ(t.toJson().keys().first(), "id");
}

}  // namespace
