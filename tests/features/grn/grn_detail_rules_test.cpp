// What the goods received note's detail page decides, from tables of cases:
// who is offered which action, the banner's words, the settlement and payout
// of a submission, the supplier payment form's checks and body, the cards'
// texts and totals, and the payment history's tags.

#include "features/grn/presentation/utils/grn_detail_rules.h"

#include "core/utils/json_reader.h"
#include "support/time_zone.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <variant>

namespace {

namespace R = GrnDetailRules;

// The balance is passed in on its own and not worked out from the fixed total of 4500, so a test
// can set 0.002 or 0.0005 to probe the threshold without inventing a matching paid amount. The
// status goes in as plain text, which lets a row use one the app does not know, such as
// VOIDED_BY_AUDIT.
GrnModel grnRulesNote(const char* status, double balance = 0) {
  GrnModel g;
  g.id = QStringLiteral("g1");
  g.grnNumber = QStringLiteral("GRN-0001");
  g.status = QString::fromLatin1(status);
  g.totalAmount = 4500;
  g.balanceAmount = balance;
  return g;
}

// The cost is the one after a bill discount, the original the one before it. grnRulesLine(1, 540,
// 600) is thus a line that kept both, while a line without an original leaves totalsOf only the
// sums to go by. The line total follows from quantity and cost and must stay in step with them.
GrnItemModel grnRulesLine(double quantity, double cost, std::optional<double> original = std::nullopt) {
  GrnItemModel i;
  i.quantityReceived = quantity;
  i.costPrice = cost;
  i.originalCostPrice = original;
  i.totalCost = quantity * cost;
  return i;
}

// Turns an accepted value into an empty text, so one comparison with a table's error column covers
// accepted and refused input alike. The number itself has to be read separately.
QString grnRulesError(const std::variant<double, QString>& v) {
  return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
}

// Every row goes through two steps, as the page does it: accessOf turns the raw rights into what
// the user may do, and actionsFor combines that with the note's status. Rows with the same status
// and different rights show which right an action hangs on.
TEST(GrnDetailRules, WhoIsOfferedWhatByRoleRightsAndStatus) {
  struct Case {
    const char* role;  // nullptr: signed out
    // What goes in: the granted rights. The booleans after the status are what must come out. The
    // rows fill the struct by position, so a field added or moved here shifts the columns of the
    // whole table without a compile error.
    bool grns, approve, editReceived, del;
    const char* status;
    bool edit, cancel, remove, submit, finalize, resubmit, decide;
  };
  // Two pairs of rows are worth reading together. An employee's draft offers the submission with
  // or without the right to the notes, and only the edit follows that right. A manager's draft
  // adds the direct finalizing because approve is granted, which the employee's rows lack.
  const Case cases[] = {
      // An owner: every right whatever is granted.
      {"business_owner", true, false, false, false, "RECEIVED", true, true, true, false, false, false, false},
      {"admin", true, false, false, false, "APPROVED", true, true, true, false, false, false, false},
      {"business_owner", true, false, false, false, "DRAFT", true, false, true, true, true, false, false},
      {"business_owner", true, false, false, false, "PENDING_APPROVAL", true, false, true, false, false, false, true},
      // A manager who may edit received notes: "Edit GRN", never "Cancel/Disable GRN".
      {"manager", true, false, true, false, "RECEIVED", true, false, false, false, false, false, false},
      // Drafts and rejected notes always offer their submission.
      {"employee", true, false, false, false, "DRAFT", true, false, false, true, false, false, false},
      {"employee", false, false, false, false, "DRAFT", false, false, false, true, false, false, false},
      {"employee", true, false, false, false, "REJECTED", false, false, false, false, false, true, false},
      {"employee", true, false, false, false, "PENDING_APPROVAL", true, false, false, false, false, false, false},
      {"manager", true, true, false, true, "PENDING_APPROVAL", true, false, true, false, false, false, true},
      {"manager", true, true, false, false, "DRAFT", true, false, false, true, true, false, false},
      // Cancelled and rejected: no edit, no cancel; delete follows its right alone.
      {"business_owner", true, false, false, false, "CANCELLED", false, false, true, false, false, false, false},
      {"business_owner", true, false, false, false, "REJECTED", false, false, true, false, false, true, false},
      {"manager", true, false, true, true, "CANCELLED", false, false, true, false, false, false, false},
      {"business_owner", true, false, false, false, "VOIDED_BY_AUDIT", false, false, true, false, false, false, false},
      // Signed out: nothing but what the status itself offers.
      {nullptr, true, true, true, true, "RECEIVED", false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // The checks below are shared by the whole table, so without this trace a failure would not
    // tell which row it came from.
    SCOPED_TRACE(testing::Message() << (c.role ? c.role : "signed out") << " " << c.status);
    R::GrnRights rights;
    // A null role leaves the field at its default, which is how signed out is expressed; the
    // rights are still copied in, and the last row proves that they count for nothing without a
    // role.
    if (c.role) rights.role = QString::fromLatin1(c.role);
    rights.grns = c.grns;
    rights.approveGrn = c.approve;
    rights.editReceivedGrn = c.editReceived;
    rights.deleteGrn = c.del;
    const GrnModel note = grnRulesNote(c.status);
    // The last argument is the number of payments. With 0 of them and a balance of 0, neither the
    // history nor the record button can show up here, so both are checked on their own below the
    // loop.
    const R::GrnActions a = R::actionsFor(R::accessOf(rights), &note, 0);
    EXPECT_EQ(a.editGrn, c.edit);
    EXPECT_EQ(a.cancelGrn, c.cancel);
    EXPECT_EQ(a.deleteGrn, c.remove);
    EXPECT_EQ(a.submit, c.submit);
    EXPECT_EQ(a.finalizeDirectly, c.finalize);
    EXPECT_EQ(a.resubmit, c.resubmit);
    EXPECT_EQ(a.decide, c.decide);
  }
  // Without a note only the refresh; the history needs payments, the record
  // button a balance above 0.001 whatever the rights.
  R::GrnRights none;
  none.role = QStringLiteral("employee");
  // Three payments are passed on purpose: a count alone must not offer the history while there is
  // no note to show it for.
  EXPECT_FALSE(R::actionsFor(R::accessOf(none), nullptr, 3).paymentHistory);
  const GrnModel owing = grnRulesNote("RECEIVED", 0.002);
  EXPECT_TRUE(R::actionsFor(R::accessOf(none), &owing, 0).recordPayment);
  EXPECT_FALSE(R::actionsFor(R::accessOf(none), &owing, 0).paymentHistory);
  EXPECT_TRUE(R::actionsFor(R::accessOf(none), &owing, 1).paymentHistory);
  const GrnModel settled = grnRulesNote("RECEIVED", 0.0005);
  EXPECT_FALSE(R::actionsFor(R::accessOf(none), &settled, 0).recordPayment);
  // The notes card: notes written, or the right to write them.
  GrnModel noted = grnRulesNote("RECEIVED");
  EXPECT_FALSE(R::actionsFor(R::accessOf(none), &noted, 0).notesCard);
  // Note and rights are the same as in the check before, so the written text is the one thing that
  // can bring the card up.
  noted.notes = QStringLiteral("Check the seals");
  EXPECT_TRUE(R::actionsFor(R::accessOf(none), &noted, 0).notesCard);
}

// The second argument says whether the viewer may finalize by himself. It picks between the two
// wordings of a draft's banner; the third is the currency written before the payout.
TEST(GrnDetailRules, TheBannerSaysWhereTheNoteStands) {
  GrnModel pending = grnRulesNote("PENDING_APPROVAL");
  pending.drawerPayoutAmount = 12.5;
  R::Banner b = R::bannerOf(pending, false, QStringLiteral("Rs."));
  EXPECT_EQ(b.kind, R::BannerKind::pending);
  EXPECT_EQ(b.lines, QStringList({"Submitted by Cashier. Inventory and vendor statement are locked until approved.",
                                  "Recorded Cash Drawer Payout: Rs. 12.50"}));
  // The payout has two decimals but no thousands separator, unlike the amount in voidQuestion,
  // which reads 1,500.00.
  pending.drawerPayoutAmount = 4500;
  EXPECT_EQ(R::bannerOf(pending, false, QStringLiteral("Rs.")).lines.last(),
            "Recorded Cash Drawer Payout: Rs. 4500.00");
  // A payout of zero drops its line altogether, which leaves just the first one.
  pending.drawerPayoutAmount = 0;
  EXPECT_EQ(R::bannerOf(pending, true, QStringLiteral("Rs.")).lines.size(), 1);

  GrnModel rejected = grnRulesNote("REJECTED");
  EXPECT_EQ(R::bannerOf(rejected, true, {}).lines, QStringList{"Reason: Please review and correct."});
  // The workflow is optional and has to be created before its fields are written through the
  // arrow. Until then the banner falls back to its general request to correct the note.
  rejected.approvalWorkflow = GrnApprovalWorkflowModel{};
  rejected.approvalWorkflow->rejectionNote = QStringLiteral("Damaged cartons");
  EXPECT_EQ(R::bannerOf(rejected, true, {}).lines, QStringList{"Reason: Damaged cartons"});

  EXPECT_EQ(R::bannerOf(grnRulesNote("DRAFT"), true, {}).lines,
            QStringList{"Submit to finalize stock and commit ledger directly."});
  EXPECT_EQ(R::bannerOf(grnRulesNote("DRAFT"), false, {}).lines,
            QStringList{"Submit to owner for stock and ledger commitment."});
  GrnModel posted = grnRulesNote("RECEIVED");
  EXPECT_EQ(R::bannerOf(posted, false, {}).heading, "Approved & Posted by Owner");
  // With a workflow the approver's own name replaces the plain "Owner" of the check above.
  posted.approvalWorkflow = GrnApprovalWorkflowModel{};
  posted.approvalWorkflow->approvedByName = QStringLiteral("Demo Owner");
  EXPECT_EQ(R::bannerOf(posted, false, {}).heading, "Approved & Posted by Demo Owner");
  EXPECT_EQ(R::bannerOf(grnRulesNote("CANCELLED"), true, {}).kind, R::BannerKind::none);
}

TEST(GrnDetailRules, ASubmissionOpensOnTheSavedSourceAndSendsItsSettlement) {
  // The saved method decides first, and the cash source counts only for cash or an empty method.
  // BANK_TRANSFER with SAFE therefore opens on the transfer, while an empty method with SAFE opens
  // on the safe.
  struct Open {
    const char* method;
    const char* cash;
    R::PaymentSource source;
  };
  for (const Open& o :
       {Open{"CASH", "TILL", R::PaymentSource::cashDrawer}, Open{"CASH", "SAFE", R::PaymentSource::cashSafe},
        Open{"", "SAFE", R::PaymentSource::cashSafe}, Open{"BANK_TRANSFER", "SAFE", R::PaymentSource::bankTransfer},
        Open{"CHEQUE", "TILL", R::PaymentSource::cheque}, Open{"CREDIT", "TILL", R::PaymentSource::credit}}) {
    EXPECT_EQ(R::preselectedSource(QString::fromLatin1(o.method), QString::fromLatin1(o.cash)), o.source)
        << o.method << " " << o.cash;
  }
  EXPECT_EQ(QString::fromLatin1(R::sourceRow(R::PaymentSource::cashSafe).label), "Cash Safe (Vault)");
  EXPECT_EQ(QString::fromLatin1(R::sourceRow(R::PaymentSource::cashDrawer).label), "POS Cash Drawer");

  struct Sent {
    R::PaymentSource source;
    const char* method;
    const char* cash;
    // Whether the account is expected in the settlement, not whether one was offered: the same
    // account is handed in for every source.
    bool bank;
    double amount;
  };
  const std::optional<QString> account = QStringLiteral("bank-1");
  // An amount of 50 and an account go in each time. Credit turns the 50 into 0, a transfer alone
  // keeps the account, and the drawer alone sends TILL; the other sources all send SAFE, even
  // where no cash moves.
  for (const Sent& s : {Sent{R::PaymentSource::credit, "CREDIT", "SAFE", false, 0},
                        Sent{R::PaymentSource::cashDrawer, "CASH", "TILL", false, 50},
                        Sent{R::PaymentSource::cashSafe, "CASH", "SAFE", false, 50},
                        Sent{R::PaymentSource::bankTransfer, "BANK_TRANSFER", "SAFE", true, 50},
                        Sent{R::PaymentSource::cheque, "CHEQUE", "SAFE", false, 50}}) {
    const R::Settlement got = R::settlementFor(s.source, account, 50);
    EXPECT_EQ(got.paymentMethod, s.method);
    EXPECT_EQ(got.cashSource, s.cash);
    EXPECT_EQ(got.bankAccountId.has_value(), s.bank) << s.method;
    EXPECT_EQ(got.drawerPayoutAmount, s.amount) << s.method;
  }

  // The payout on a total of 4,500: empty is 0, a number from 0 to 4,500.001.
  struct Payout {
    const char* text;
    double amount;  // -1: refused
    const char* error;
  };
  // The tolerance above the total is 0.001, so 4500.001 passes and comes back unrounded while
  // 4500.01 is refused. "nan" and "inf" have rows because Qt's number parsing accepts both words,
  // so a successful conversion is not enough. "1,000" lies below the total, which proves that the
  // comma is what refuses it.
  for (const Payout& p :
       {Payout{"", 0, ""}, Payout{"  ", 0, ""}, Payout{" 4500.00 ", 4500, ""}, Payout{"4500.001", 4500.001, ""},
        Payout{"0", 0, ""}, Payout{"abc", -1, "Enter a valid payout amount"},
        Payout{"-5", -1, "Enter a valid payout amount"}, Payout{"nan", -1, "Enter a valid payout amount"},
        Payout{"inf", -1, "Enter a valid payout amount"}, Payout{"1,000", -1, "Enter a valid payout amount"},
        Payout{"4500.01", -1, "Payout cannot exceed the GRN total"}}) {
    const auto got = R::payoutOf(R::PaymentSource::cashDrawer, QString::fromLatin1(p.text), 4500);
    EXPECT_EQ(grnRulesError(got), p.error) << p.text;
    // Reading the number from a refused result would throw, so the -1 of the refused rows keeps
    // them out of this branch.
    if (p.amount >= 0) {
      EXPECT_EQ(std::get<double>(got), p.amount) << p.text;
    }
  }
  // Credit pays out nothing, whatever is typed.
  EXPECT_EQ(std::get<double>(R::payoutOf(R::PaymentSource::credit, QStringLiteral("abc"), 4500)), 0);
}

TEST(GrnDetailRules, TheAccountSentIsTheOneShown) {
  // The list has three states that must stay apart: filled, loaded but empty, and not loaded at
  // all. Each gives a missing preset a different outcome.
  const QStringList active{QStringLiteral("a1"), QStringLiteral("a2")};
  EXPECT_EQ(R::chosenAccount(QStringLiteral("a2"), active), "a2");
  EXPECT_EQ(R::chosenAccount(QStringLiteral("gone"), active), "a1");  // the preset gives way to the shown one
  EXPECT_EQ(R::chosenAccount(std::nullopt, active), "a1");
  // Loaded and empty means there is nothing to show, so no account is sent either.
  EXPECT_EQ(R::chosenAccount(QStringLiteral("gone"), QStringList()), std::nullopt);
  // Not loaded (or failed): the preset stays.
  EXPECT_EQ(R::chosenAccount(QStringLiteral("gone"), std::nullopt), "gone");
}

TEST(GrnDetailRules, APaymentIsCheckedAndSentAsTheBackEndTakesIt) {
  // One form is carried through the whole test and changed step by step. The bodies expected
  // further down contain what earlier steps left in it, so the order of the steps matters.
  R::PaymentForm form;
  // 19:30 UTC is already 01:00 on 2 March in Sri Lanka, five and a half hours ahead, so a body
  // written in local time would show a different day.
  form.paymentDate = QDateTime(QDate(2026, 3, 1), QTime(19, 30), Qt::UTC);
  struct Amount {
    const char* text;
    double limit;
    // The kind changes the wording of the refusal for too large an amount; the limit comes
    // separately.
    R::PaymentDialogKind kind;
    const char* error;
  };
  const auto record = R::PaymentDialogKind::record;
  const auto edit = R::PaymentDialogKind::edit;
  // The same tolerance as for the payout: 100.001 on a limit of 100 passes, 100.01 does not.
  // "1,000" gets a limit of 5000 so that only its comma can be the reason.
  for (const Amount& a :
       {Amount{"", 100, record, "Enter a valid payment amount"},
        Amount{"0", 100, record, "Enter a valid payment amount"},
        Amount{"abc", 100, record, "Enter a valid payment amount"},
        Amount{"1,000", 5000, record, "Enter a valid payment amount"},
        Amount{"nan", 100, record, "Enter a valid payment amount"}, Amount{"100.001", 100, record, ""},
        Amount{"100.01", 100, record, "Amount exceeds remaining balance"},
        Amount{"100.01", 100, edit, "Amount exceeds maximum allowed balance"}}) {
    form.amountText = QString::fromLatin1(a.text);
    EXPECT_EQ(grnRulesError(R::checkPayment(form, a.limit, a.kind)), a.error) << a.text;
  }
  // 50 is well within the limit, which lets the check get past the amount to the cheque number.
  // Two blanks count as no number.
  form.amountText = QStringLiteral("50");
  form.method = QStringLiteral("CHEQUE");
  form.chequeNumber = QStringLiteral("  ");
  EXPECT_EQ(grnRulesError(R::checkPayment(form, 100, record)), "Please enter cheque number");

  // Editing a payment of 40 with 60 remaining allows 100.
  GrnModel note = grnRulesNote("RECEIVED", 60);
  VendorPaymentModel p;
  p.amount = 40;
  // The amount being edited is already taken off the balance, so it has to be added back or a
  // payment could not even be saved unchanged. A new payment gets the balance alone.
  EXPECT_EQ(R::limitOf(note, &p), 100);
  EXPECT_EQ(R::limitOf(note, nullptr), 60);

  // The body: the account only for a transfer or a card, the cheque date only
  // when set, times in UTC, texts trimmed.
  form.chequeNumber = QStringLiteral(" 000123 ");
  form.reference = QStringLiteral(" R-9 ");
  // Compared as text, which fixes the order of the keys too. An account is passed in and must not
  // appear for a cheque, and empty notes are sent as an empty text, not left out.
  EXPECT_EQ(R::paymentBody(form, 50, QStringLiteral("b1")).toJson(),
            R"({"amount":50,"paymentMethod":"CHEQUE","cashSource":"SAFE","paymentDate":"2026-03-01T19:30:00.000Z",)"
            R"("chequeNumber":"000123","transactionReference":"R-9","notes":""})");
  form.method = QStringLiteral("CASH");
  // Midnight of 5 March in Sri Lanka is 18:30 UTC on 4 March, which is the date the body shows.
  // The cheque's number and date stay in the body although the method is cash by now.
  form.chequeDate = R::sriLankaMidnight(QDate(2026, 3, 5));
  EXPECT_EQ(
      R::paymentBody(form, 50, QStringLiteral("b1")).toJson(),
      R"({"amount":50,"paymentMethod":"CASH","cashSource":"SAFE","paymentDate":"2026-03-01T19:30:00.000Z",)"
      R"("chequeNumber":"000123","chequeDate":"2026-03-04T18:30:00.000Z","transactionReference":"R-9","notes":""})");
  for (const char* method : {"BANK_TRANSFER", "CARD"}) {
    form.method = QString::fromLatin1(method);
    EXPECT_TRUE(R::paymentBody(form, 50, QStringLiteral("b1")).contains(QStringLiteral("bankAccountId"))) << method;
    // Without an account the key is missing altogether and not sent as null.
    EXPECT_FALSE(R::paymentBody(form, 50, std::nullopt).contains(QStringLiteral("bankAccountId"))) << method;
  }
  // The way back from sriLankaMidnight: the stored instant falls on 4 March in UTC, so taking its
  // UTC date would move the cheque back by a day.
  EXPECT_EQ(R::sriLankaDay(*form.chequeDate), QDate(2026, 3, 5));

  // The edit preset keeps the payment's values, methods and sources in capitals.
  VendorPaymentModel stored;
  stored.amount = 40;
  stored.paymentMethod = QStringLiteral("bank_transfer");
  stored.cashSource = QStringLiteral("till");
  // The stored payment was given no date here, and the instant passed in comes back as the form's
  // date.
  const R::PaymentForm preset = R::editPreset(stored, form.paymentDate);
  EXPECT_EQ(preset.amountText, "40.00");
  EXPECT_EQ(preset.method, "BANK_TRANSFER");
  EXPECT_EQ(preset.cashSource, "TILL");
  EXPECT_EQ(preset.paymentDate, form.paymentDate);
}

TEST(GrnDetailRules, TheCardsTexts) {
  // The decimals depend on the sum and not on the lines: 2 and 0.5 make 2.50, 1 and 2 make a plain
  // 3.
  EXPECT_EQ(R::totalItemsText({grnRulesLine(2, 1), grnRulesLine(0.5, 1)}), "2.50 units");
  EXPECT_EQ(R::totalItemsText({grnRulesLine(1, 1), grnRulesLine(2, 1)}), "3 units");
  GrnItemModel weighed = grnRulesLine(2.5, 300);
  weighed.isWeighted = true;
  EXPECT_EQ(R::quantityText(weighed), "2.50 kg");
  // The unit only replaces the default "kg"; the quantity is not converted.
  weighed.measurementUnit = QStringLiteral("g");
  EXPECT_EQ(R::quantityText(weighed), "2.50 g");

  GrnItemModel line = grnRulesLine(1, 10);
  EXPECT_EQ(R::displayName(line, {}), "Product");
  line.productName = QStringLiteral("Own Name");
  EXPECT_EQ(R::displayName(line, {}), "Own Name");
  // The catalogue's name wins over the one saved on the line, and "Product" is the last resort.
  EXPECT_EQ(R::displayName(line, QStringLiteral("Catalogue Name")), "Catalogue Name");
  for (const auto& [id, linked] : {std::pair{"prd16", false}, std::pair{"64a00000000000000000000F", true},
                                   std::pair{"64a00000000000000000000G", false}, std::pair{"", false}}) {
    // The two long ids differ in their last character alone: F is a hexadecimal digit, in capitals
    // too, and G is not.
    EXPECT_EQ(R::isLinked(QString::fromLatin1(id)), linked) << id;
  }
  // The empty entry in the middle must leave no gap or double comma in the joined text.
  line.serialNumbers = {GrnSerialEntry{{"IMEI-1", "IMEI-2"}}, GrnSerialEntry{}, GrnSerialEntry{{"IMEI-3"}}};
  EXPECT_EQ(R::serialsText(line), "Serials: IMEI-1, IMEI-2, IMEI-3");

  GrnItemModel discounted = grnRulesLine(10, 350, 400);
  discounted.discount = 12.5;
  discounted.discountType = QStringLiteral("percentage");
  // A percentage drops needless zeros and carries no currency; a fixed discount has the currency
  // and two decimals.
  EXPECT_EQ(R::discountText(discounted, QStringLiteral("Rs.")), "Disc: -12.5%");
  discounted.discountType = QStringLiteral("fixed");
  discounted.discount = 150;
  EXPECT_EQ(R::discountText(discounted, QStringLiteral("Rs.")), "Disc: -Rs.150.00");

  // The gross adds the bill discount back only to lines written after it.
  struct Gross {
    QList<GrnItemModel> lines;
    double bill, total, gross;
  };
  // First row: 540 and 360 add up to the total of 900 and kept their 600 and 400, so the gross is
  // 900 plus 100. Second row: no originals, but 450 twice already equals the total, so the 100 is
  // added back as well. Third row: 500 and 400 make 900 against a total of 800, so the lines still
  // stand before the discount and their sum is the gross.
  for (const Gross& g : {Gross{{grnRulesLine(1, 540, 600), grnRulesLine(1, 360, 400)}, 100, 900, 1000},
                         Gross{{grnRulesLine(1, 450), grnRulesLine(1, 450)}, 100, 900, 1000},
                         Gross{{grnRulesLine(1, 500), grnRulesLine(1, 400)}, 100, 800, 900},
                         Gross{{grnRulesLine(1, 500)}, 0, 500, 500}}) {
    const R::Totals t = R::totalsOf(g.lines, g.bill, g.total);
    EXPECT_DOUBLE_EQ(t.gross, g.gross) << g.bill << " " << g.total;
    EXPECT_EQ(t.showsBreakdown, g.bill > 0);
  }

  // The payment badge: marked paid, or nothing left, is paid in full.
  GrnModel paid = grnRulesNote("RECEIVED", 0.002);
  paid.paymentStatus = GrnPaymentStatus::paid;
  // One reading of the clock serves both badges and the due date, so the late note lies exactly
  // one day back.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  EXPECT_EQ(R::paymentBadgeText(R::paymentBadge(paid, now)), "PAID IN FULL");
  // The same note reads as paid in full above: the badge goes by the paid status, while owes looks
  // at nothing but the balance of 0.002.
  EXPECT_TRUE(R::owes(paid.balanceAmount));
  EXPECT_FALSE(R::owes(0.0005));
  GrnModel late = grnRulesNote("RECEIVED", 50);
  late.paymentStatus = GrnPaymentStatus::unpaid;
  late.dueDate = now.addDays(-1);
  EXPECT_EQ(R::paymentBadgeText(R::paymentBadge(late, now)), "OVERDUE");

  // The timeline.
  for (const auto& [role, shown] : {std::pair{"business_owner", "Business Owner"}, std::pair{"MANAGER", "Manager"},
                                    std::pair{"", ""}, std::pair{"store__clerk", "Store  Clerk"}}) {
    // Each underscore becomes one space, so two of them give two spaces, and each word gets a
    // capital with the rest in small letters.
    EXPECT_EQ(R::formatRole(QString::fromLatin1(role)), shown) << role;
  }
  GrnApprovalLogModel entry;
  // Cleared explicitly so that the check does not depend on the model's default name. An entry
  // without a name is credited to "System", and without a role the brackets go too.
  entry.actorName.clear();
  entry.actorRole = QStringLiteral("business_owner");
  EXPECT_EQ(R::logActor(entry), "By System (Business Owner)");
  entry.actorRole.clear();
  EXPECT_EQ(R::logActor(entry), "By System");
  EXPECT_EQ(R::logTime(QDateTime(QDate(2026, 3, 2), QTime(13, 5))), "Mar 2, 2026  1:05 PM");
}

TEST(GrnDetailRules, TimesReadInSriLankaWhateverTheMachinesZone) {
  // Both are parsed once, before the zone changes, so the loop tests the formatting alone. 19:30
  // UTC must read 01:00 on the next day in every zone, and the bare day must stay 1 March.
  const std::optional<QDateTime> instant = JsonReader::parseInstant(QStringLiteral("2026-03-01T19:30:00.000Z"));
  const std::optional<QDateTime> bareDay = JsonReader::parseInstant(QStringLiteral("2026-03-01"));
  for (const char* zone : {"UTC", "America/New_York", "Asia/Tokyo"}) {
    // Needs its name: a temporary would be gone at the end of this line, before the checks run.
    const testenv::ZoneScope machine(zone);
    EXPECT_EQ(R::receiptTime(instant), "Mar 02, 2026, 01:00 AM") << zone;
    EXPECT_EQ(R::dayText(bareDay, "MMM dd, yyyy"), "Mar 01, 2026") << zone;
    EXPECT_EQ(R::paymentTime(instant), "02 Mar 2026, 01:00 AM") << zone;
  }
  EXPECT_EQ(R::receiptTime(std::nullopt), "N/A");
  EXPECT_EQ(R::paymentTime(std::nullopt), "-");
}

TEST(GrnDetailRules, ThePaymentHistoryTags) {
  struct Tag {
    const char* method;
    const char* cash;
    const char* text;
    R::MethodTone tone;
  };
  // The cash source shows in brackets for cash only, with method and source read in either case.
  // An unknown method keeps its own spelling and just loses the underscore.
  for (const Tag& t : {Tag{"CASH", "TILL", "CASH [DRAWER]", R::MethodTone::till},
                       Tag{"cash", "till", "CASH [DRAWER]", R::MethodTone::till},
                       Tag{"CASH", "SAFE", "CASH [SAFE / VAULT]", R::MethodTone::safe},
                       Tag{"BANK_TRANSFER", "SAFE", "BANK TRANSFER", R::MethodTone::bank},
                       Tag{"CHEQUE", "SAFE", "CHEQUE", R::MethodTone::cheque},
                       Tag{"mobile_wallet", "SAFE", "mobile wallet", R::MethodTone::other}}) {
    VendorPaymentModel p;
    p.paymentMethod = QString::fromLatin1(t.method);
    p.cashSource = QString::fromLatin1(t.cash);
    EXPECT_EQ(R::methodTag(p).text, t.text) << t.method;
    EXPECT_EQ(R::methodTag(p).tone, t.tone) << t.method;
  }
  for (const auto& [notes, initial] :
       {std::pair{"Initial payment at GRN entry", true}, std::pair{"paid at grn ENTRY", true},
        std::pair{"Recreation of stock", true}, std::pair{"Second instalment", false}, std::pair{"", false}}) {
    // The words are looked for within the notes, whatever their case; empty notes do not count.
    EXPECT_EQ(R::isInitialPayment(QString::fromLatin1(notes)), initial) << notes;
  }
  VendorPaymentModel unnumbered;
  unnumbered.amount = 1500;
  EXPECT_EQ(R::paymentTitle(unnumbered), "Payment Record");
  // The title has a wording for a payment without a number, the question has none: the number's
  // place stays empty, hence the two spaces before "of".
  EXPECT_EQ(R::voidQuestion(unnumbered),
            "Are you sure you want to void payment  of 1,500.00?\n\nThis will mark this amount as unpaid on the GRN "
            "and refund the cash/bank vault.");
}

}  // namespace
