#include "demo_store.h"

void seedDemoStore(DemoStore& store) {
  store.business = QJsonObject{
      {QStringLiteral("_id"), QStringLiteral("64b000000000000000000001")},
      {QStringLiteral("businessName"), QStringLiteral("Demo Shop")},
      {QStringLiteral("currency"), QStringLiteral("LKR")},
      {QStringLiteral("status"), QStringLiteral("active")},
  };
  store.owner = QJsonObject{
      {QStringLiteral("_id"), QStringLiteral("64a000000000000000000001")},
      {QStringLiteral("name"), QStringLiteral("Demo Owner")},
      {QStringLiteral("email"), QStringLiteral("demo@kavori.app")},
      {QStringLiteral("role"), QStringLiteral("business_owner")},
      {QStringLiteral("status"), QStringLiteral("active")},
      {QStringLiteral("businessId"), QStringLiteral("64b000000000000000000001")},
  };
  store.locations = QJsonArray{QJsonObject{
      {QStringLiteral("_id"), QStringLiteral("64c000000000000000000001")},
      {QStringLiteral("name"), QStringLiteral("Main Branch")},
      {QStringLiteral("type"), QStringLiteral("RETAIL_BRANCH")},
      {QStringLiteral("isDefault"), true},
      {QStringLiteral("isActive"), true},
  }};
}
