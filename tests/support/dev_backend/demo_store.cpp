/*
 * Supplies the demo back end's starting records and the bookkeeping of its stock table. The sales
 * days are computed from the current date, so calls on the same day return the same series.
 * Seeding replaces the store's business, owner and locations and takes no lock itself. The stock
 * table keeps unit counts and serialised units apart: changing one leaves the other as it was, so
 * moving serialised goods takes both add() and moveSerial().
 */
#include "demo_store.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>

QJsonArray seededSalesDays() {
  // 19800 seconds are the 5.5 hours Sri Lanka is ahead of UTC, which makes the day independent of
  // the machine's time zone: at 20:00 UTC it is already tomorrow there.
  const QDate today = QDateTime::currentDateTimeUtc().addSecs(19800).date();
  // Both end days count, hence the + 1. addMonths clips to the month's length: from 31 August it
  // lands on 28 February in a common year, 184 days back, which gives 185 entries.
  const int count = static_cast<int>(today.addMonths(-6).daysTo(today)) + 1;
  QJsonArray days;
  for (int back = count - 1; back >= 0; --back) {
    double revenue = 0;
    double cogs = 0;
    double expenses = 0;
    int transactions = 0;
    if (back < 10) {
      // The last ten days keep the figures the branch reports were built on.
      revenue = back == 4 ? 0 : 12000 + back * 850;
      // Four days back is a day without sales, all zeros. Seven days back shows a loss: revenue
      // 17950, cogs 11129 and expenses 9000 leave a profit of -2179.
      cogs = back == 4 ? 0 : revenue * 0.62;
      expenses = back == 7 ? 9000 : 0;
      transactions = back == 4 ? 0 : (back == 2 ? 1 : 10 + back);
    } else {
      // Older days rise and fall with the weekday and the month, so weeks and
      // months differ.
      const int weekday = today.addDays(-back).dayOfWeek();
      const int month = today.addDays(-back).month();
      // The division by 7 is a whole-number one, so the last term steps through 0, 900 and 1800
      // from week to week. A Monday on 8 January gives 8000 + 1150 + 2400 + 900 = 12450; with cogs
      // of 7470 and Monday's 6500 expenses the profit is -1520.
      revenue = 8000 + weekday * 1150 + (month % 4) * 2400 + ((today.addDays(-back).dayOfYear() / 7) % 3) * 900;
      cogs = revenue * 0.6;
      expenses = weekday == 1 ? 6500 : 0;
      transactions = 6 + weekday;
    }
    days.append(QJsonObject{{"date", today.addDays(-back).toString("yyyy-MM-dd")},
                            {"revenue", revenue},
                            {"cogs", cogs},
                            {"profit", revenue - cogs - expenses},
                            {"transactions", transactions}});
  }
  return days;
}

void seedDemoStore(DemoStore& store) {
  // This assigns the whole object, so the settings and modules inserted further down have to come
  // after it or they would be lost.
  store.business = QJsonObject{
      {QStringLiteral("_id"), QStringLiteral("64b000000000000000000001")},
      {QStringLiteral("businessName"), QStringLiteral("Demo Shop")},
      {QStringLiteral("businessCategory"), QStringLiteral("Retail")},
      {QStringLiteral("email"), QStringLiteral("hello@demoshop.lk")},
      {QStringLiteral("phone"), QStringLiteral("0771234567")},
      {QStringLiteral("phone2"), QStringLiteral("0112345678")},
      {QStringLiteral("address"), QStringLiteral("12 Galle Road")},
      {QStringLiteral("city"), QStringLiteral("Colombo")},
      {QStringLiteral("province"), QStringLiteral("Western Province")},
      {QStringLiteral("country"), QStringLiteral("Sri Lanka")},
      {QStringLiteral("registrationNumber"), QStringLiteral("PV-00123")},
      {QStringLiteral("currency"), QStringLiteral("LKR")},
      {QStringLiteral("currencyRates"), QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("EUR")},
                                                               {QStringLiteral("rate"), 350},
                                                               {QStringLiteral("symbol"), QStringLiteral("€")},
                                                               {QStringLiteral("name"), QStringLiteral("Euro")}}}},
      {QStringLiteral("defaultTaxRate"), 10},
      {QStringLiteral("status"), QStringLiteral("approved")},
      {QStringLiteral("termsAndConditions"),
       QStringLiteral("1. All payments should be made within 14 days.\n2. Goods once sold are not returnable.")},
      {QStringLiteral("paymentDetails"), QStringLiteral("Bank: Bank of Ceylon\nAccount: 123456789\nBranch: Colombo")},
      {QStringLiteral("socialMedia"), QJsonObject{{QStringLiteral("facebook"), QStringLiteral("demoshop.lk")},
                                                  {QStringLiteral("instagram"), QStringLiteral("@demoshop")},
                                                  {QStringLiteral("tiktok"), QString()},
                                                  {QStringLiteral("youtube"), QString()},
                                                  {QStringLiteral("whatsapp"), QStringLiteral("0771234567")}}},
  };
  // The businessId repeats the "_id" of the business above; the two must change together.
  store.owner = QJsonObject{
      {QStringLiteral("_id"), QStringLiteral("64a000000000000000000001")},
      {QStringLiteral("name"), QStringLiteral("Demo Owner")},
      {QStringLiteral("email"), QStringLiteral("demo@kavori.app")},
      {QStringLiteral("role"), QStringLiteral("business_owner")},
      {QStringLiteral("status"), QStringLiteral("active")},
      {QStringLiteral("businessId"), QStringLiteral("64b000000000000000000001")},
  };
  // Invoices print without serial numbers (the business's own invoice settings).
  store.business.insert(QStringLiteral("invoicePdfSettings"),
                        QJsonObject{{QStringLiteral("showSerialNumbers"), false}});
  // Multi-branch is on: the default branch, a warehouse and a workshop branch.
  store.business.insert(QStringLiteral("modules"), QJsonObject{{QStringLiteral("module_multi_branch"), true}});
  // The three ids equal kDemoMainBranch, kDemoWarehouse and kDemoWorkshop in the header, so change
  // them in both places. Flags such as "isWorkshop" and "canReceiveGRN" stand only on some
  // branches; elsewhere the key is absent, not false.
  store.locations = QJsonArray{
      QJsonObject{
          {QStringLiteral("_id"), QStringLiteral("64c000000000000000000001")},
          {QStringLiteral("name"), QStringLiteral("Main Branch")},
          {QStringLiteral("type"), QStringLiteral("RETAIL_BRANCH")},
          {QStringLiteral("canSell"), true},
          {QStringLiteral("address"), QStringLiteral("No. 12, Galle Road, Colombo 03")},
          {QStringLiteral("phone"), QStringLiteral("011 234 5678")},
          {QStringLiteral("isDefault"), true},
          {QStringLiteral("isActive"), true},
      },
      QJsonObject{
          {QStringLiteral("_id"), QStringLiteral("64c000000000000000000002")},
          {QStringLiteral("name"), QStringLiteral("North Warehouse")},
          {QStringLiteral("type"), QStringLiteral("WAREHOUSE")},
          {QStringLiteral("canSell"), false},
          {QStringLiteral("canReceiveGRN"), true},
          {QStringLiteral("isDefault"), false},
          {QStringLiteral("isActive"), true},
      },
      QJsonObject{
          {QStringLiteral("_id"), QStringLiteral("64c000000000000000000003")},
          {QStringLiteral("name"), QStringLiteral("Kandy Workshop")},
          {QStringLiteral("type"), QStringLiteral("RETAIL_BRANCH")},
          {QStringLiteral("canSell"), true},
          {QStringLiteral("isWorkshop"), true},
          {QStringLiteral("isDefault"), false},
          {QStringLiteral("isActive"), true},
      },
  };
}

double DemoStockTable::at(const QString& location, const QString& product) const {
  // find() keeps a mere question from creating an entry, which operator[] would do.
  const auto it = units.find({location, product});
  return it == units.end() ? 0.0 : it->second;
}

void DemoStockTable::add(const QString& location, const QString& product, double delta) {
  // A pair not held yet starts at 0, and the sum is not clamped: -3 on a new pair stores -3.
  units[{location, product}] += delta;
}

int DemoStockTable::serialIndex(const QString& product, const QString& serial) const {
  for (int i = 0; i < serials.size(); ++i) {
    const QJsonObject unit = serials.at(i).toObject();
    // The product has to match too, so the same serial under another product is passed over. The
    // serial is compared as a whole and case-sensitively, and the first unit found wins.
    if (unit.value(QStringLiteral("productId")).toString() != product) continue;
    if (unit.value(QStringLiteral("serialNumbers")).toArray().contains(serial)) return i;
  }
  return -1;
}

// The index must be a valid position in the array as it stands now; a caller has to rule out the
// -1 of serialIndex first. The status text is stored unchecked.
void DemoStockTable::moveSerial(int index, const QString& status, const QString& location) {
  // toObject() yields a copy, so the edits reach the table only through the replace() at the end;
  // the unit keeps its position and its other keys.
  QJsonObject unit = serials.at(index).toObject();
  unit.insert(QStringLiteral("status"), status);
  unit.insert(QStringLiteral("locationId"), location);
  serials.replace(index, unit);
}
