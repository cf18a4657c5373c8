// The deciding logic of the transfer screens, from tables: the rights, the
// source choices, the checks of a new transfer and its body, and the receipt.

#include "features/stock_transfers/domain/transfer_draft.h"
#include "features/stock_transfers/domain/transfer_receipt.h"
#include "features/stock_transfers/domain/transfer_rights.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules behind the transfer screens without a page or a back end. The small builders at
// the top make transfers, users, products and locations with just the fields the rules read, and
// most tests run tables of such values through static functions. Rights are decided from role,
// permissions and branches; a draft goes from adding lines through its checks to the body; a
// receipt goes from the dispatched items to states per item, then to totals and the body. Refusals
// are compared as whole texts, so wording, number format and units are part of what is fixed here.
// Lines and receipt states are changed in place, so within a test the order of the steps matters.
StockTransferModel transfer(const char* status, const char* from = "A", const char* to = "B") {
  StockTransferModel t;
  t.status = WireStatus<TransferStatus>::fromWire(QString::fromLatin1(status));
  t.fromLocationId = QString::fromLatin1(from);
  t.toLocationId = QString::fromLatin1(to);
  return t;
}

// Builds a user who has nothing but a role unless more is given. An empty list of branches is a
// case of its own in the rules: for an employee it means no limit to a branch.
TransferUser user(const char* role, QStringList branches = {}, bool dispatch = false, bool receive = false,
                  bool view = false) {
  TransferUser u;
  u.role = QString::fromLatin1(role);
  u.branches = std::move(branches);
  u.dispatchPermission = dispatch;
  u.receivePermission = receive;
  u.viewPermission = view;
  return u;
}

// The stock given here is the product's own figure, which counts as the source's stock when no
// figure for that branch is known.
ProductModel product(const char* id, const char* name, double stock, const char* tracking = "QUANTITY",
                     const char* unit = "pcs", bool weighed = false) {
  ProductModel p;
  p.id = QString::fromLatin1(id);
  p.name = QString::fromLatin1(name);
  p.stockLevel = stock;
  p.trackingMethod = QString::fromLatin1(tracking);
  p.measurementUnit = QString::fromLatin1(unit);
  p.isWeighted = weighed;
  return p;
}

// The id doubles as the name, so lists of ids can be compared directly.
LocationModel location(const char* id, bool isDefault = false, bool active = true) {
  LocationModel l;
  l.id = QString::fromLatin1(id);
  l.name = QString::fromLatin1(id);
  l.isDefault = isDefault;
  l.isActive = active;
  return l;
}

TEST(TransferRightsTest, ByRolePermissionAndBranch) {
  // A manager needs the permission to dispatch but not a matching branch: the one at X may
  // dispatch from A. Cancelling needs no permission of its own, so a manager without any may still
  // cancel, and so may an employee at A who only views. For an employee with branches, the source
  // decides dispatching and cancelling, the destination receiving.
  struct Case {
    const char* who;
    TransferUser user;
    bool dispatch, cancel, receive, list, dispatchAtCreation;
  };
  // The transfer goes from A to B.
  const Case cases[] = {
      {"owner", user("business_owner"), true, true, true, true, true},
      {"admin", user("admin"), true, true, true, true, true},
      {"manager with dispatch", user("manager", {"X"}, true), true, true, false, true, true},
      {"manager without any", user("manager"), false, true, false, false, false},
      {"employee without branches", user("employee", {}, true, true), true, true, true, true, true},
      {"employee at the source", user("employee", {"A"}, true, true), true, true, false, true, true},
      {"employee at the destination", user("employee", {"C", "B"}, true, true), false, false, true, true, true},
      {"employee elsewhere", user("employee", {"C"}, true, true), false, false, false, true, true},
      {"employee who only receives", user("employee", {"B"}, false, true), false, false, true, true, false},
      {"employee who only views", user("employee", {"A"}, false, false, true), false, true, false, true, false},
  };
  const StockTransferModel t = transfer("DRAFT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    EXPECT_EQ(TransferRights::canDispatch(c.user, t), c.dispatch);
    EXPECT_EQ(TransferRights::canCancel(c.user, t), c.cancel);
    EXPECT_EQ(TransferRights::canReceive(c.user, t), c.receive);
    // The last two rights take no transfer, so the branches play no part: the employee at C may
    // open the list and dispatch at creation, though nothing can be done with this transfer.
    EXPECT_EQ(TransferRights::canViewList(c.user), c.list);
    EXPECT_EQ(TransferRights::canDispatchAtCreation(c.user), c.dispatchAtCreation);
  }
  // A receipt is confirmed only on a dispatched or in-transit transfer.
  const TransferUser receiver = user("employee", {"B"}, false, true);
  for (const char* status : {"DISPATCHED", "IN_TRANSIT"})
    EXPECT_TRUE(TransferRights::canConfirmReceipt(receiver, transfer(status))) << status;
  // The lower-case "in_transit" is among the refused ones: the status has to match in its exact
  // case.
  for (const char* status : {"DRAFT", "RECEIVED", "PARTIALLY_RECEIVED", "CANCELLED", "in_transit"})
    EXPECT_FALSE(TransferRights::canConfirmReceipt(receiver, transfer(status))) << status;
  // The permission and the status are both right here; branch C alone is the reason for the
  // refusal.
  EXPECT_FALSE(TransferRights::canConfirmReceipt(user("employee", {"C"}, false, true), transfer("DISPATCHED")));
}

TEST(TransferDraftTest, SourceChoicesAndDestinations) {
  // M is the default, N is plain and K is inactive.
  const QList<LocationModel> all{location("M", true), location("N"), location("K", false, false)};
  const auto ids = [](const QList<LocationModel>& list) {
    QStringList out;
    for (const LocationModel& l : list) out << l.id;
    return out;
  };
  // The choices for the source keep the inactive K, unlike those for the destination further down.
  // An employee is held to their own branches, but one without branches gets the full list.
  EXPECT_EQ(ids(TransferDraft::sourceOptions(all, user("manager"))), QStringList({"M", "N", "K"}));
  EXPECT_EQ(ids(TransferDraft::sourceOptions(all, user("employee", {"N"}))), QStringList({"N"}));
  EXPECT_EQ(ids(TransferDraft::sourceOptions(all, user("employee"))), QStringList({"M", "N", "K"}));
  // The current source stays if it is among the options. Otherwise the default is taken, or the
  // first option when none is a default: M with N and K on offer gives N. With no options the
  // current value is kept as it is, even when it is empty.
  struct Case {
    std::optional<QString> current;
    QList<LocationModel> options;
    std::optional<QString> source;
  };
  const Case cases[] = {
      {std::nullopt, all, "M"},           {QStringLiteral("N"), all, "N"},
      {QStringLiteral("gone"), all, "M"}, {QStringLiteral("M"), {location("N"), location("K")}, "N"},
      {QStringLiteral("M"), {}, "M"},     {std::nullopt, {}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TransferDraft::effectiveSource(c.current, c.options), c.source);
  // The source and inactive locations are left out. Without a source, M is on offer as well.
  EXPECT_EQ(ids(TransferDraft::destinationOptions(all, QStringLiteral("M"))), QStringList({"N"}));
  EXPECT_EQ(ids(TransferDraft::destinationOptions(all, std::nullopt)), QStringList({"M", "N"}));
}

TEST(TransferDraftTest, LinesMergeNewestFirstAndKeepTheirSerialsInStep) {
  QList<TransferLineItem> lines;
  const ProductModel phone = product("P1", "Smartphone X10", 3, "SERIALIZED");
  EXPECT_EQ(TransferDraft::addProduct(lines, phone, 1).toast, "Added Smartphone X10 (1 pcs) to transfer");
  // The same product again raises its line instead of adding another: 1 plus 2 gives 3, and the
  // toast names the total rather than the amount added.
  const TransferDraft::AddOutcome merged = TransferDraft::addProduct(lines, phone, 2);
  EXPECT_TRUE(merged.merged);
  EXPECT_EQ(merged.toast, "Smartphone X10 quantity updated: 3");
  // A new product goes to the front, so the phone moves to index 1, which the steps below rely on.
  TransferDraft::addProduct(lines, product("P2", "Rice", 10, "QUANTITY", "kg", true), 2.5);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].product.id, "P2");
  EXPECT_DOUBLE_EQ(TransferDraft::alreadyAdded(lines, QStringLiteral("P1")), 3);

  lines[1].serialsDispatched = {"S1", "S2", "S3"};
  EXPECT_TRUE(lines[1].isComplete());
  // Serials are needed for whole units only, so 2.5 needs 2. The list is cut to its first two and
  // S3 is dropped.
  TransferDraft::setQuantity(lines[1], 2.5);
  EXPECT_EQ(lines[1].serialsDispatched, QStringList({"S1", "S2"}));
  EXPECT_EQ(lines[1].requiredSerials(), 2);
  // Empties the serials but leaves the quantities, as is needed when the source changes.
  TransferDraft::clearSerials(lines);
  EXPECT_TRUE(lines[1].serialsDispatched.isEmpty());
  EXPECT_DOUBLE_EQ(lines[1].quantity, 2.5);

  // Without a unit of its own a weighed product counts in "kg" and another in "pcs". The dialog's
  // unit falls back to "pcs" even for a weighed one.
  EXPECT_EQ(TransferDraft::unitOf(product("W", "Dhal", 1, "QUANTITY", "", true)), "kg");
  EXPECT_EQ(TransferDraft::dialogUnitOf(product("W", "Dhal", 1, "QUANTITY", "", true)), "pcs");
  EXPECT_EQ(TransferDraft::unitOf(product("W", "Tea", 1, "QUANTITY", "")), "pcs");
}

TEST(TransferDraftTest, ChecksOfTheAddCardTheDialogAndThePlusButton) {
  const ProductModel tea = product("T", "Tea", 10);
  const ProductModel phone = product("P", "X", 4, "SERIALIZED");
  const std::optional<QString> main = QStringLiteral("Main Branch");
  struct AddCase {
    ProductModel product;
    const char* text;
    double stock, already;
    std::optional<QString> source;
    const char* refusal;
  };
  const AddCase adds[] = {
      {tea, "3", 10, 7, main, ""},
      {tea, "4", 10, 7, main, "Transfer quantity (11 pcs) exceeds available stock at \"Main Branch\" (10 pcs)."},
      {tea, "4", 10, 7, std::nullopt, "Transfer quantity (11 pcs) exceeds available stock at \"Source\" (10 pcs)."},
      {tea, "1", 0, 0, main, "Cannot transfer \"Tea\". \"Main Branch\" has no available stock (0 pcs)."},
      {tea, "1", -2, 0, std::nullopt, "Cannot transfer \"Tea\". \"Source location\" has no available stock (-2 pcs)."},
      {tea, "", 10, 0, main, "Please enter a valid transfer quantity greater than 0"},
      {tea, "abc", 10, 0, main, "Please enter a valid transfer quantity greater than 0"},
      {tea, "nan", 10, 0, main, "Please enter a valid transfer quantity greater than 0"},
      {tea, "inf", 10, 0, main, "Please enter a valid transfer quantity greater than 0"},
      {tea, "-1", 10, 0, main, "Please enter a valid transfer quantity greater than 0"},
      {phone, "2.5", 4, 0, main, "Serialized products require a whole integer quantity."},
      {product("R", "Rice", 10, "QUANTITY", "kg", true), " 2.5 ", 10, 0, main, ""},
  };
  for (const AddCase& c : adds) {
    const TransferDraft::AddCheck check =
        TransferDraft::checkAdd(c.product, QString::fromLatin1(c.text), c.stock, c.already, c.source);
    // An empty refusal means that the quantity may be added.
    EXPECT_EQ(check.refusal, QString::fromUtf8(c.refusal)) << c.text;
  }
  EXPECT_DOUBLE_EQ(
      TransferDraft::checkAdd(product("R", "Rice", 10, "QUANTITY", "kg", true), "2.5", 10, 0, main).quantity, 2.5);

  TransferLineItem line;
  // Serialised and without a unit, so the texts below speak of "pcs" and a fraction is refused.
  line.product = product("P", "X", 4, "SERIALIZED", "");
  line.quantity = 2;
  struct DialogCase {
    const char* text;
    bool hasSource;
    double stock;
    bool accepted;
    const char* refusal;
  };
  // The typed number replaces the line's quantity and is not added to it: 3 passes with 4 in stock
  // although the line holds 2. Zero, "nan" and "inf" are turned down without a text, so a caller
  // has to look at `accepted` and not just at the refusal. Without a source the stock sets no
  // limit. The limit is compared in full but shown cut down: 5 is over 4.5, and the text says 4.
  const DialogCase dialogs[] = {
      {"3", true, 4, true, ""},
      {"0", true, 4, false, ""},
      {"nan", true, 4, false, ""},
      {"inf", false, 4, false, ""},
      {"5", true, 4.5, false, "Quantity (5 pcs) exceeds available source stock (4 pcs)"},
      {"5", false, 4.5, true, ""},
      {"2.5", true, 4, false, "Serialized products require a whole integer quantity."},
  };
  for (const DialogCase& c : dialogs) {
    const TransferDraft::DialogCheck check =
        TransferDraft::checkDialogQuantity(line, QString::fromLatin1(c.text), c.hasSource, c.stock);
    EXPECT_EQ(check.accepted, c.accepted) << c.text;
    EXPECT_EQ(check.refusal, QString::fromLatin1(c.refusal)) << c.text;
  }

  // The plus button checks the quantity after the step: 5 becomes 6, which is over 5 and 5.5 but
  // not over 6. Here a fractional stock is shown with two decimals, 5.50, and not cut down as in
  // the dialog. Without a source even a stock of 0 does not refuse.
  line.quantity = 5;
  EXPECT_EQ(TransferDraft::checkPlus(line, true, 5), "Cannot exceed source stock (5 pcs available).");
  EXPECT_EQ(TransferDraft::checkPlus(line, true, 5.5), "Cannot exceed source stock (5.50 pcs available).");
  EXPECT_EQ(TransferDraft::checkPlus(line, true, 6), "");
  EXPECT_EQ(TransferDraft::checkPlus(line, false, 0), "");

  ProductBranchDistributionModel distribution;
  BranchStockModel there;
  there.locationId = QStringLiteral("M");
  there.stock = 4.5;
  // Only M has a figure of its own. For N, for no distribution and for no source, the product's
  // own stock of 10 is used.
  distribution.branches = {there};
  EXPECT_DOUBLE_EQ(TransferDraft::sourceStock(tea, QStringLiteral("M"), distribution), 4.5);
  EXPECT_DOUBLE_EQ(TransferDraft::sourceStock(tea, QStringLiteral("N"), distribution), 10);
  EXPECT_DOUBLE_EQ(TransferDraft::sourceStock(tea, QStringLiteral("M"), std::nullopt), 10);
  EXPECT_DOUBLE_EQ(TransferDraft::sourceStock(tea, std::nullopt, distribution), 10);
}

TEST(TransferDraftTest, SaveChecksInOrderADraftSkipsSerialsAndStock) {
  // Three units with one serial, which stops a dispatch but not a draft.
  TransferLineItem phones;
  phones.product = product("P", "X", 9, "SERIALIZED");
  phones.quantity = 3;
  phones.serialsDispatched = {"S1"};
  TransferLineItem rice;
  rice.product = product("R", "X", 9, "QUANTITY", "");
  rice.quantity = 5;
  // The stock is asked for through a callback per line, so the check needs no product state. The
  // rice gets 4.5, less than its quantity of 5.
  const auto stock = [](const TransferLineItem& l) { return l.product.id == QLatin1String("R") ? 4.5 : 9.0; };
  const std::optional<QString> a = QStringLiteral("A");
  const std::optional<QString> b = QStringLiteral("B");
  struct Case {
    std::optional<QString> from, to;
    QList<TransferLineItem> lines;
    bool dispatch;
    const char* text;
  };
  // The locations are checked first, then whether they differ, then whether there are lines. The
  // same two lines pass as a draft and are refused for dispatch, where the missing serials are
  // named and not the rice. With the rice alone, its stock is the reason: 5 is over 4.5, shown as
  // 4.
  const Case cases[] = {
      {std::nullopt, b, {rice}, false, "Please select both source and destination locations"},
      {a, a, {rice}, false, "Source and destination cannot be the same"},
      {a, b, {}, true, "Please add at least one product to the transfer"},
      {a, b, {phones, rice}, false, ""},
      {a, b, {phones, rice}, true, "Please assign all 3 serials for \"X\" before dispatching. (Currently: 1)"},
      {a, b, {rice}, true, "Cannot dispatch: \"X\" quantity (5 pcs) exceeds source stock (4 pcs)."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TransferDraft::checkSave(c.from, c.to, c.lines, c.dispatch, stock), QString::fromLatin1(c.text))
        << c.text;
  }
  EXPECT_TRUE(TransferDraft::serialsMissing(phones));
  EXPECT_FALSE(TransferDraft::serialsMissing(rice));
}

TEST(TransferDraftTest, TheCreateBodyInKeyOrderWithTheDateInUtc) {
  // The date and time are taken as they read, at 5 hours 30 minutes ahead of UTC: 10:00 becomes
  // 04:30.
  EXPECT_EQ(TransferDraft::utcText(QDateTime(QDate(2026, 12, 14), QTime(10, 0))), "2026-12-14T04:30:00.000Z");
  // Even a value marked `Qt::UTC` is shifted the same way, so the result does not depend on the
  // time zone of the value or the machine. Here 02:15 goes back past midnight, into the previous
  // day and year.
  EXPECT_EQ(TransferDraft::utcText(QDateTime(QDate(2026, 1, 1), QTime(2, 15), Qt::UTC)), "2025-12-31T20:45:00.000Z");
  QList<TransferLineItem> lines;
  TransferDraft::addProduct(lines, product("P1", "One", 5), 1);
  TransferDraft::addProduct(lines, product("P2", "Two", 5), 2.5);
  // P1 was added first, so it now stands at index 1 behind P2. The items in the body follow that
  // order.
  lines[1].serialsDispatched = {"S1"};
  TransferDraft::TransferDetails details;
  details.sourceId = QStringLiteral("A");
  details.destinationId = QStringLiteral("B");
  // Notes of nothing but blanks become an empty text, and the key is still sent.
  details.notes = QStringLiteral("  ");
  details.referenceNumber = QStringLiteral(" REF-9 ");
  details.priority = QStringLiteral("URGENT");
  details.autoDispatch = true;
  details.transferDate = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
  // Compared as text, so the order of the keys counts as well as the values. A whole quantity is
  // written as 1 and a fraction as 2.5, and a line without serials still sends an empty list.
  EXPECT_EQ(TransferDraft::createBody(details, lines).toJson(),
            R"({"fromLocationId":"A","toLocationId":"B","notes":"","referenceNumber":"REF-9","priority":"URGENT",)"
            R"("autoDispatch":true,"transferDate":"2026-12-14T04:30:00.000Z","items":[)"
            R"({"productId":"P2","quantityDispatched":2.5,"serialsDispatched":[]},)"
            R"({"productId":"P1","quantityDispatched":1,"serialsDispatched":["S1"]}]})");
}

TEST(TransferReceiptTest, CountsSerialsTotalsAndTheBody) {
  StockTransferItemModel counted;
  counted.productId = QStringLiteral("Q");
  counted.quantityDispatched = 10;
  StockTransferItemModel serials;
  serials.productId = QStringLiteral("S");
  serials.quantityDispatched = 5;
  serials.serialsDispatched = {"AB1", "ab2", "C3", "D4", "E5"};
  StockTransferModel t;
  t.items = {counted, serials};
  // The states come in the order of the items and start as fully received, 10 plus 5, so nothing
  // needs doing when the shipment is complete.
  QList<TransferReceiveItemState> states = TransferReceipt::statesOf(t);
  EXPECT_EQ(TransferReceipt::totalsOf(t, states).confirmLabel(), "Confirm Receipt (15 units)");
  EXPECT_EQ(TransferReceipt::totalsOf(t, states).progressTag(), "Fully Verified");

  // Three steps take the counted item from 10 to 7.
  for (int i = 0; i < 3; ++i) states[0].stepDown();
  EXPECT_EQ(states[0].missingCount(), 3);
  // Toggling a serial that is already verified takes it out, which leaves three of the five.
  states[1].toggleSerial(QStringLiteral("C3"));
  states[1].toggleSerial(QStringLiteral("D4"));
  // The totals have to be worked out again after a change: 7 plus 3 verified, 3 plus 2 missing.
  const TransferReceiptTotals totals = TransferReceipt::totalsOf(t, states);
  EXPECT_EQ(totals.expected, 15);
  EXPECT_EQ(totals.verified, 10);
  EXPECT_EQ(totals.missing, 5);
  EXPECT_EQ(totals.confirmLabel(), "Confirm Receipt with Discrepancies (10 u)");
  // The reason is set for the serialised item alone; the counted one keeps "Damaged in transit",
  // which it was not given here.
  states[1].lossReason = QStringLiteral("Lost / Missing unit");
  EXPECT_EQ(TransferReceipt::receivedItems(states).toJson(),
            R"([{"productId":"Q","quantityReceived":7,"serialsReceived":[],"lossReason":"Damaged in transit"},)"
            R"({"productId":"S","quantityReceived":3,"serialsReceived":["AB1","ab2","E5"],)"
            R"("lossReason":"Lost / Missing unit"}])");

  // The filter ignores case and blanks; approving all reaches hidden serials too.
  states[1].serialFilter = QStringLiteral(" Ab ");
  // Matches "AB1" and "ab2" only, with the serials in their original spelling.
  EXPECT_EQ(states[1].shownSerials(), QStringList({"AB1", "ab2"}));
  EXPECT_TRUE(states[1].hasSerialSearch());
  states[1].approveAll();
  // The two serials that were taken out are put back at the end, so the order differs from the
  // dispatched one.
  EXPECT_EQ(states[1].verifiedSerials, QStringList({"AB1", "ab2", "E5", "C3", "D4"}));
  // With nothing missing, the body carries an empty reason although one was chosen above.
  EXPECT_EQ(states[1].toJson().value("lossReason").toString(), "");

  // 2.5 dispatched: starts at 2.5, plus barred; minus gives 1.5, 0.5, then 0.
  StockTransferItemModel half;
  half.quantityDispatched = 2.5;
  TransferReceiveItemState h = TransferReceiveItemState::of(half);
  // The quantity dispatched is the upper limit, so the step up is barred from the start.
  EXPECT_FALSE(h.canStepUp());
  QList<double> seen;
  // The last step goes from 0.5 to 0 and not to -0.5; reaching 0 is also what ends the loop.
  while (h.canStepDown()) {
    h.stepDown();
    seen << h.receivedQuantity;
  }
  EXPECT_EQ(seen, QList<double>({1.5, 0.5, 0}));

  struct Progress {
    int expected, verified;
    const char* tag;
  };
  // Three of four gives 75%. Nothing expected and nothing verified reads "Pending", although the
  // two numbers are equal.
  for (const Progress& p : {Progress{4, 3, "75% Ready"}, Progress{4, 0, "Pending"}, Progress{4, 4, "Fully Verified"},
                            Progress{0, 0, "Pending"}}) {
    TransferReceiptTotals x;
    x.expected = p.expected;
    x.verified = p.verified;
    EXPECT_EQ(x.progressTag(), QString::fromLatin1(p.tag));
  }
  // With nothing verified the label asks for at least one unit instead of offering to confirm.
  TransferReceiptTotals none;
  EXPECT_EQ(none.confirmLabel(), "Verify at least 1 unit to confirm");
  // The first argument is the number of missing units. Any discrepancy replaces the text that
  // names the destination.
  EXPECT_EQ(TransferReceipt::successMessage(1, "North"), "Transfer received with 1 unit(s) logged as discrepancy.");
  EXPECT_EQ(TransferReceipt::successMessage(0, "North"), "Transfer fully received into North inventory!");
}

}  // namespace
