/*
 * Hands the shared field-table check one full notification record, and three more in which title,
 * type or isRead holds a value of the wrong JSON kind.
 */
#include "features/notifications/data/models/notification_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

TEST(NotificationFieldTableTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<NotificationModel>(
      R"({"_id":"N1","title":"Low stock","message":"Tea is low","type":"stock","isRead":true,)"
      R"("createdAt":"2025-01-02T03:04:05.000Z","metadata":{"productId":"P1"}})",
      {R"({"title":5})", R"({"type":1})", R"({"isRead":"yes"})"});
}

}  // namespace
