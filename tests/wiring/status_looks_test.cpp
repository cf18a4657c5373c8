// Every status of every kind as the pages show it: its label, the theme role
// its colour comes from and its icon, read from the kind's look table; a text
// outside the spelling table keeps its text in the `other` row's look.

#include "features/appointments/data/models/appointment_model.h"
#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/data/models/room_model.h"
#include "features/business/data/models/business_model.h"
#include "features/cash_drawer/data/models/drawer_model.h"
#include "features/cash_drawer/data/models/owner_handover_model.h"
#include "features/cash_drawer/data/models/x_report_model.h"
#include "features/employees/data/models/employee_model.h"
#include "features/grn/data/models/grn_model.h"
#include "features/pos/data/models/pos_sale_model.h"
#include "features/products/data/models/product_serial_model.h"
#include "features/products/presentation/widgets/stock_report/stock_report_table.h"
#include "features/repairs/data/models/repair_model.h"
#include "features/settings/data/models/support_ticket_model.h"
#include "features/sms/data/models/sms_log_model.h"
#include "features/sms/data/models/sms_quota_model.h"
#include "features/stock_transfers/data/models/stock_transfer_model.h"
#include "features/warranties/data/models/warranty_claim_model.h"

#include "core/theme/status_look.h"
#include "core/theme/theme_tokens.h"
#include "shared/models/cheque_status.h"
#include "shared/models/document_statuses.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Checks how status texts turn into what a page shows, one table of cases per kind of status. Each
// case goes through a reader for its kind, which parses the text and looks up its row, and the
// result is compared field by field with the case. A second check walks each kind's spelling table
// and demands a look row for every value, so it also covers spellings that no case lists. The last
// test leaves the texts behind and ties the roles to theme colours in light and dark, then checks
// the filter chips built from a look table.
struct LookCase {
  // Used only in the failure trace; it does not choose the table, the reader passed alongside the
  // cases does.
  const char* kind;
  // Both the input and an expected output, since the shown status must hand the text back
  // unchanged.
  const char* wire;
  const char* label;
  // A role and not a colour, so one case holds for the light and the dark theme alike.
  StatusRole role;
  LineIcon icon;
};

// Hides the status type behind one function signature, so a single non-template expectLooks can
// serve every kind. The type cannot be deduced from an argument and has to be named at the call,
// as in reader<ChequeStatus>().
template <typename E>
std::function<ShownStatus(const QString&)> reader() {
  return [](const QString& text) { return StatusLooks::ofText<E>(text); };
}

// Runs each case through the reader and compares label, role, icon and wire text. The checks are
// EXPECTs, so one wrong row does not hide those after it. Whether the status counted as known is
// not compared here; a test that cares about that reads the flag itself.
void expectLooks(const std::function<ShownStatus(const QString&)>& read, const std::vector<LookCase>& cases) {
  for (const LookCase& c : cases) {
    // The same text occurs under several kinds ("paid" under invoice, repair payment and sale), so
    // the trace needs the kind as well to point at one case.
    SCOPED_TRACE(std::string(c.kind) + " " + c.wire);
    const ShownStatus shown = read(QString::fromUtf8(c.wire));
    EXPECT_EQ(shown.label, QString::fromUtf8(c.label));
    EXPECT_EQ(shown.role, c.role);
    EXPECT_EQ(shown.icon, c.icon);
    // The label may be normalised but the wire text may not: "PAID" shows the label "Paid" and
    // still carries "PAID".
    EXPECT_EQ(shown.wire, QString::fromUtf8(c.wire));
  }
}

// Every value of the spelling table has a row of its own (not the `other` row).
template <typename E>
void expectEveryValueHasItsRow(const char* kind) {
  // The default E{} carries no status of interest; its type is what leads to the kind's own
  // spelling table, and the same trick fetches the look table below.
  for (const StatusSpelling<E>& s : statusSpellings(E{})) {
    bool found = false;
    // Rows are matched by value because labels are not unique: a shift's CLOSED and SUSPENDED both
    // show "Closed", so a label search could find one row and miss that the other is absent.
    for (const StatusLookRow<E>& row : statusLooks(E{})) found = found || row.value == s.value;
    EXPECT_TRUE(found) << kind << " " << s.wire;
    // The loop above looks at the table directly; this goes the way a page does, from text to
    // value to row, and fails if the spelling ends up as unknown.
    EXPECT_TRUE(StatusLooks::ofText<E>(QString::fromLatin1(s.wire)).known) << kind << " " << s.wire;
  }
}

using R = StatusRole;
using I = LineIcon;

// Each list ends with texts that have no spelling of their own. They keep their text as the label,
// but the look they fall back to differs by kind: danger for an invoice and a return, neutral for
// a quotation.
TEST(StatusLooksTest, DocumentStatusesReadTheirRows) {
  expectLooks(reader<InvoicePaymentStatus>(), {
                                                  {"invoice", "unpaid", "Unpaid", R::danger, I::clock},
                                                  {"invoice", "paid", "Paid", R::success, I::check},
                                                  {"invoice", "partially_paid", "Partial", R::warning, I::dollarCircle},
                                                  // Any case reads the same row; the text stays as sent.
                                                  {"invoice", "PAID", "Paid", R::success, I::check},
                                                  {"invoice", "overdue", "overdue", R::danger, I::questionCircle},
                                              });
  // "partial", the older spelling, is a part payment where a page reads it.
  EXPECT_EQ(StatusLooks::of(invoicePaymentStatusOf(QStringLiteral("Partial"))).role, R::warning);
  // Parsing folds the older word into the current value, so what comes back out is
  // "partially_paid" and not the text that went in. The reader used by expectLooks keeps the sent
  // text instead, which is why this spelling is checked apart from the list above.
  EXPECT_EQ(invoicePaymentStatusOf(QStringLiteral("partial")).wire(), QStringLiteral("partially_paid"));
  // Here "partial" is a value in its own right, unlike for an invoice. A partial and a full return
  // share role and icon, so only the label separates them, and the unknown "exchanged" lands on
  // that same look.
  expectLooks(reader<InvoiceReturnStatus>(), {
                                                 {"return", "none", "Not Returned", R::neutral, I::document},
                                                 {"return", "partial", "Partially Returned", R::danger, I::refresh},
                                                 {"return", "fully_returned", "Fully Returned", R::danger, I::refresh},
                                                 {"return", "exchanged", "exchanged", R::danger, I::refresh},
                                             });
  // "declined" is no synonym of "rejected": without a spelling of its own it stays grey and keeps
  // its lower case.
  expectLooks(reader<QuotationDocumentStatus>(),
              {
                  {"quotation", "draft", "Draft", R::warning, I::pencil},
                  {"quotation", "sent", "Sent", R::brand, I::mail},
                  {"quotation", "accepted", "Accepted", R::success, I::check},
                  {"quotation", "rejected", "Rejected", R::danger, I::close},
                  {"quotation", "declined", "declined", R::neutral, I::questionCircle},
                  {"quotation", "", "", R::neutral, I::questionCircle},
              });
}

TEST(StatusLooksTest, RecordStatusesReadTheirRows) {
  // "waiting_parts" and "waiting_for_parts" are separate spellings with separate labels, "Waiting
  // Parts" and "Waiting For Parts", though role and icon agree. Merging them would change the text
  // on the page. The same goes for "in_progress" and "under_repair", which share the warning role
  // and the wrench.
  expectLooks(reader<RepairJobStatus>(),
              {
                  {"repair", "received", "Received", R::brand, I::archive},
                  {"repair", "diagnosing", "Diagnosing", R::accent, I::search},
                  {"repair", "waiting_parts", "Waiting Parts", R::warning, I::clock},
                  {"repair", "in_progress", "In Progress", R::warning, I::wrench},
                  {"repair", "repaired", "Repaired", R::success, I::check},
                  {"repair", "returned", "Returned", R::info, I::refresh},
                  {"repair", "cancelled", "Cancelled", R::danger, I::close},
                  {"repair", "sent_to_workshop", "At Workshop", R::warning, I::building},
                  {"repair", "workshop_received", "Workshop Received", R::brand, I::cube},
                  {"repair", "ready_for_pickup", "Ready for Pickup", R::success, I::checkCircle},
                  {"repair", "delivered", "Delivered", R::info, I::checkCircle},
                  // The workshop's own words for its steps.
                  {"repair", "under_repair", "Under Repair", R::warning, I::wrench},
                  {"repair", "waiting_for_parts", "Waiting For Parts", R::warning, I::clock},
                  {"repair", "sent_to_handover", "Sent To Handover", R::orange, I::swapArrows},
                  {"repair", "COMPLETED", "Completed", R::success, I::check},
                  {"repair", "on_hold", "on_hold", R::neutral, I::questionCircle},
              });
  // Known device labels are in capitals with spaces, so "IN_TRANSIT" shows "IN TRANSIT".
  // "waiting_parts" belongs to the repair's table and not to this one; it therefore keeps its
  // underscore and turns grey, which shows that spellings do not leak from one kind to another.
  expectLooks(reader<RepairItemStatus>(),
              {
                  {"device", "received", "RECEIVED", R::brand, I::archive},
                  {"device", "under_repair", "UNDER REPAIR", R::warning, I::wrench},
                  {"device", "IN_TRANSIT", "IN TRANSIT", R::orange, I::swapArrows},
                  {"device", "outsourced", "OUTSOURCED", R::indigo, I::building},
                  {"device", "ready_for_delivery", "READY FOR DELIVERY", R::success, I::checkCircle},
                  {"device", "non_repairable", "NON REPAIRABLE", R::danger, I::warning},
                  {"device", "waiting_parts", "waiting_parts", R::neutral, I::questionCircle},
              });
  // A role belongs to a kind, not to a word. "in_transit" is accent for a serial, orange for a
  // device and brand for a transfer, and "IN_STOCK" is info here but success in the stock report
  // below.
  expectLooks(reader<SerialStatus>(), {
                                          {"serial", "IN_STOCK", "In Stock", R::info, I::archive},
                                          {"serial", "in_transit", "In Transit", R::accent, I::swapArrows},
                                          {"serial", "SOLD", "Sold", R::orange, I::shoppingBag},
                                          {"serial", "USED_IN_REPAIR", "Used in Repair", R::brand, I::wrench},
                                          {"serial", "SCRAPPED", "Scrapped", R::danger, I::close},
                                          {"serial", "RESERVED", "RESERVED", R::neutral, I::questionCircle},
                                      });
  // A stock report row's level, spelled as the report's chips.
  expectLooks(reader<StockReport::Status>(), {
                                                 {"stock", "IN_STOCK", "In Stock", R::success, I::checkCircle},
                                                 {"stock", "LOW_STOCK", "Low Stock", R::warning, I::warning},
                                                 {"stock", "OUT_OF_STOCK", "Out of Stock", R::danger, I::close},
                                             });
  // "CANCELLED" has a row for cheques, transfers and repairs but none for a claim, so here it
  // keeps its capitals and takes the grey question mark.
  expectLooks(reader<WarrantyClaimStatus>(), {
                                                 {"claim", "PENDING", "Pending", R::warning, I::clock},
                                                 {"claim", "approved", "Approved", R::brand, I::checkCircle},
                                                 {"claim", "REJECTED", "Rejected", R::danger, I::close},
                                                 {"claim", "RESOLVED", "Resolved", R::success, I::shieldCheck},
                                                 {"claim", "CANCELLED", "CANCELLED", R::neutral, I::questionCircle},
                                             });
  // The supplier's side of a claim has its own table: "REJECTED" reads "Rejected by Supplier" here
  // and plain "Rejected" for the claim itself. "not_sent" is neutral like the unknown row, and its
  // clock icon tells the two apart.
  expectLooks(reader<VendorClaimStatus>(),
              {
                  {"supplier", "not_sent", "Not Sent", R::neutral, I::clock},
                  {"supplier", "PENDING_RESPONSE", "Pending Supplier", R::warning, I::hourglass},
                  {"supplier", "REPLACED", "Replaced by Supplier", R::success, I::refresh},
                  {"supplier", "REFUNDED", "Refunded by Supplier", R::info, I::dollarCircle},
                  {"supplier", "REJECTED", "Rejected by Supplier", R::danger, I::close},
                  {"supplier", "IN_TRANSIT", "IN_TRANSIT", R::neutral, I::questionCircle},
              });
  // The icons are the reverse of the invoice's: there unpaid has the clock and a part payment the
  // dollar, here unpaid has the dollar and a part payment the clock. The two tables cannot be
  // swapped for each other.
  expectLooks(reader<RepairPaymentStatus>(), {
                                                 {"repair payment", "paid", "Paid", R::success, I::checkCircle},
                                                 {"repair payment", "partial", "Partial", R::warning, I::clock},
                                                 {"repair payment", "unpaid", "Unpaid", R::danger, I::dollarCircle},
                                             });
  // The mixed case of "ReSoLvEd" shows that matching ignores case altogether, not just
  // all-capitals input. An unknown ticket status borrows the look of an open one, brand with a
  // chat bubble, so only its label gives it away.
  expectLooks(reader<SupportTicketStatus>(), {
                                                 {"ticket", "open", "Open", R::brand, I::chatBubble},
                                                 {"ticket", "pending", "Pending", R::warning, I::clock},
                                                 {"ticket", "ReSoLvEd", "Resolved", R::success, I::check},
                                                 {"ticket", "escalated", "escalated", R::brand, I::chatBubble},
                                             });
  // An unknown employee status is coloured success, the same as an active one; the person icon in
  // place of the check is the visible difference.
  expectLooks(reader<EmployeeStatus>(), {
                                            {"employee", "active", "Active", R::success, I::check},
                                            {"employee", "suspended", "Suspended", R::danger, I::close},
                                            {"employee", "invited", "invited", R::success, I::person},
                                        });
  // Labels are table entries and not tidied-up wire texts: "pending" becomes "Under Admin Review"
  // and "suspended" becomes "Workspace Suspended". A suspended business also has the warning icon
  // where a suspended employee has the cross.
  expectLooks(reader<BusinessReviewStatus>(),
              {
                  {"business", "pending", "Under Admin Review", R::warning, I::clock},
                  {"business", "approved", "Approved", R::success, I::check},
                  {"business", "rejected", "Rejected", R::danger, I::close},
                  {"business", "suspended", "Workspace Suspended", R::danger, I::warning},
                  {"business", "archived", "archived", R::neutral, I::questionCircle},
              });
  // A cancelled cheque is neutral, although a cancelled repair or transfer is danger. Its role is
  // therefore the same as an unknown cheque's, and the icon, a cross against a question mark,
  // separates them.
  expectLooks(reader<ChequeStatus>(), {
                                          {"cheque", "PENDING", "Pending", R::warning, I::clock},
                                          {"cheque", "deposited", "Deposited", R::brand, I::building},
                                          {"cheque", "CLEARED", "Cleared", R::success, I::check},
                                          {"cheque", "BOUNCED", "Bounced", R::danger, I::warning},
                                          {"cheque", "CANCELLED", "Cancelled", R::neutral, I::close},
                                          {"cheque", "on hold", "on hold", R::neutral, I::questionCircle},
                                      });
  // A transfer received in part takes the warning role and icon, so it does not pass for a
  // complete one, which has success and a circled check.
  expectLooks(reader<TransferStatus>(),
              {
                  {"transfer", "DRAFT", "Draft", R::neutral, I::document},
                  {"transfer", "DISPATCHED", "Dispatched", R::accent, I::archive},
                  {"transfer", "IN_TRANSIT", "In Transit", R::brand, I::swapArrows},
                  {"transfer", "RECEIVED", "Received", R::success, I::checkCircle},
                  {"transfer", "PARTIALLY_RECEIVED", "Partially Received", R::warning, I::warning},
                  {"transfer", "CANCELLED", "Cancelled", R::danger, I::clearCircle},
                  {"transfer", "LOST", "LOST", R::neutral, I::questionCircle},
              });
  // A till sale not paid in full waits for its payment, in any spelling.
  expectLooks(reader<SalePaymentStatus>(), {
                                               {"sale", "paid", "Paid", R::success, I::check},
                                               {"sale", "unpaid", "Unpaid", R::warning, I::clock},
                                               {"sale", "partial", "partial", R::warning, I::clock},
                                           });
  // A suspended shift (a handover waiting) reads as closed in the shift list.
  expectLooks(reader<ShiftStatus>(), {
                                         {"shift", "OPEN", "Active", R::success, I::clock},
                                         {"shift", "CLOSED", "Closed", R::neutral, I::check},
                                         {"shift", "force_closed", "Force Closed", R::danger, I::warning},
                                         {"shift", "SUSPENDED", "Closed", R::neutral, I::swapArrows},
                                         {"shift", "REOPENED", "REOPENED", R::neutral, I::questionCircle},
                                     });
}

// The calendars' tables: an appointment and a booking keep their hues on every
// view (a chip, a card, a calendar block, the room board); an unknown status is
// grey, where a booking's used to fall back to the scheduled indigo.
TEST(StatusLooksTest, CalendarStatusesReadTheirRows) {
  // The second "Confirmed", with a capital, has to find the same teal row as the lower-case
  // spelling above it.
  expectLooks(reader<AppointmentStatusValue>(),
              {
                  {"appointment", "scheduled", "Scheduled", R::sky, I::calendar},
                  {"appointment", "confirmed", "Confirmed", R::teal, I::checkCircle},
                  {"appointment", "completed", "Completed", R::success, I::check},
                  {"appointment", "cancelled", "Cancelled", R::danger, I::close},
                  {"appointment", "no_show", "No Show", R::orange, I::warning},
                  {"appointment", "Confirmed", "Confirmed", R::teal, I::checkCircle},
                  {"appointment", "postponed", "postponed", R::neutral, I::questionCircle},
              });
  // Close to the appointment table but not interchangeable with it: "scheduled" is indigo here and
  // sky there, "completed" is sky here and success there, and the label is "No show" against "No
  // Show".
  expectLooks(reader<BookingStatusValue>(),
              {
                  {"booking", "scheduled", "Scheduled", R::indigo, I::calendar},
                  {"booking", "confirmed", "Confirmed", R::teal, I::checkCircle},
                  {"booking", "completed", "Completed", R::sky, I::check},
                  {"booking", "cancelled", "Cancelled", R::danger, I::close},
                  {"booking", "no_show", "No show", R::orange, I::warning},
                  {"booking", "checked_in", "Checked in", R::green, I::bed},
                  {"booking", "checked_out", "Checked out", R::slate, I::arrowRightCircle},
                  {"booking", "on_hold", "on_hold", R::neutral, I::questionCircle},
              });
  // "available" and "ready" share one look and differ by label. "clean" is neutral just as an
  // unknown status is, so its check icon matters, and its label is in capitals unlike its
  // neighbours'. "out_of_order" takes the voided role, the one a voided record uses.
  expectLooks(reader<HousekeepingStatus>(), {
                                                {"room", "available", "Available", R::green, I::checkCircle},
                                                {"room", "ready", "Ready", R::green, I::checkCircle},
                                                {"room", "clean", "CLEAN", R::neutral, I::check},
                                                {"room", "dirty", "Dirty", R::danger, I::warning},
                                                {"room", "cleaning", "Cleaning", R::warning, I::refresh},
                                                {"room", "out_of_order", "Out of Order", R::voided, I::close},
                                                {"room", "inspecting", "inspecting", R::neutral, I::questionCircle},
                                            });
  // The calendar hues are the ones the calendars painted before the tables.
  EXPECT_EQ(StatusLooks::colorOfText<AppointmentStatusValue>(QStringLiteral("scheduled")), QColor(0x21, 0x96, 0xF3));
  // These lines follow the whole way from text to role to colour, where the lists above stop at
  // the role. "confirmed" gives teal, and teal must be exactly 00 96 88. QColor compares alpha
  // too, so a translucent teal would fail.
  EXPECT_EQ(StatusLooks::colorOfText<BookingStatusValue>(QStringLiteral("confirmed")), QColor(0x00, 0x96, 0x88));
  // Available and ready rooms use this green role as well, so a new value for it repaints them
  // along with checked-in bookings.
  EXPECT_EQ(StatusLooks::colorOfText<BookingStatusValue>(QStringLiteral("checked_in")), QColor(0x43, 0xA0, 0x47));
  EXPECT_EQ(StatusLooks::colorOfText<BookingStatusValue>(QStringLiteral("scheduled")), QColor(0x3F, 0x51, 0xB5));
  // The orange role also colours a sold serial, a device in transit and a repair sent to handover;
  // changing it for no-shows alone would need a separate role.
  EXPECT_EQ(StatusLooks::colorOfText<BookingStatusValue>(QStringLiteral("no_show")), QColor(0xFF, 0x98, 0x00));
  EXPECT_EQ(StatusLooks::colorOfText<BookingStatusValue>(QStringLiteral("checked_out")), QColor(0x60, 0x7D, 0x8B));
}

// The cash, goods received and text message tables: an unknown text keeps its
// text in the `other` row's look, which here is not always grey (an unknown
// handover waits on the owner; an unknown message failed to send).
TEST(StatusLooksTest, CashGoodsAndMessageStatusesReadTheirRows) {
  // Labels here are the wire text in capitals, underscores kept: "approved" shows "APPROVED" and
  // "PENDING_APPROVAL" stays as it is. Only a draft has the warning role; the other texts in the
  // list, "REJECTED" and "VOID" among them, are success and are told apart by icon and label. The
  // approval step table below is the one that gives a rejection the danger role.
  expectLooks(reader<GrnNoteStatus>(), {
                                           {"grn", "DRAFT", "DRAFT", R::warning, I::pencil},
                                           {"grn", "PENDING_APPROVAL", "PENDING_APPROVAL", R::success, I::hourglass},
                                           {"grn", "approved", "APPROVED", R::success, I::checkCircle},
                                           {"grn", "REJECTED", "REJECTED", R::success, I::close},
                                           {"grn", "RECEIVED", "RECEIVED", R::success, I::check},
                                           {"grn", "CANCELLED", "CANCELLED", R::success, I::close},
                                           {"grn", "VOID", "VOID", R::success, I::document},
                                       });
  // The approval timeline tells the steps apart (in any case); a step it does
  // not know, "RECEIVED" included, is grey.
  expectLooks(reader<GrnApprovalStep>(),
              {
                  {"grn step", "approved", "Approved", R::success, I::checkCircle},
                  {"grn step", "PENDING_APPROVAL", "Pending Approval", R::warning, I::hourglass},
                  {"grn step", "REJECTED", "Rejected", R::danger, I::clearCircle},
                  {"grn step", "DRAFT", "Draft", R::slate, I::pencil},
                  {"grn step", "RECEIVED", "RECEIVED", R::neutral, I::stopCircle},
              });
  // A pending handover is danger, stronger than a disputed one, which is warning. "RETURNED" comes
  // out with the same warning role and icon as "DISPUTED", so the label alone tells those two
  // apart.
  expectLooks(reader<OwnerHandoverStatus>(), {
                                                 {"handover", "PENDING", "PENDING", R::danger, I::hourglass},
                                                 {"handover", "ACCEPTED", "ACCEPTED", R::success, I::checkCircle},
                                                 {"handover", "DISPUTED", "DISPUTED", R::warning, I::warning},
                                                 {"handover", "RETURNED", "RETURNED", R::warning, I::warning},
                                             });
  // A variance outside the three reads as balanced, whatever it says.
  const ShownStatus odd = StatusLooks::ofText<XReportVarianceType>(QStringLiteral("UNKNOWN"));
  // The flag is read directly because the role cannot show the difference: an odd text and
  // "BALANCED" are both success.
  EXPECT_FALSE(odd.known);
  EXPECT_EQ(odd.role, R::success);
  // Only a shortage is danger; a surplus is info with a plus icon.
  expectLooks(reader<XReportVarianceType>(), {
                                                 {"variance", "BALANCED", "BALANCED", R::success, I::checkCircle},
                                                 {"variance", "SHORT", "SHORT", R::danger, I::warning},
                                                 {"variance", "OVER", "OVER", R::info, I::plus},
                                             });
  // Queued and sent messages share the brand role and differ by icon. "failed" keeps its
  // lower-case text as the label, where the three texts before it get a capitalised one.
  expectLooks(reader<SmsDeliveryStatus>(), {
                                               {"sms", "queued", "Queued", R::brand, I::clock},
                                               {"sms", "sent", "Sent", R::brand, I::chatBubble},
                                               {"sms", "DELIVERED", "Delivered", R::success, I::checkCircle},
                                               {"sms", "failed", "failed", R::danger, I::warning},
                                           });
  // A sender name not yet approved or rejected is still waiting.
  expectLooks(reader<SenderIdStatus>(), {
                                            {"sender", "approved", "Approved", R::success, I::checkCircle},
                                            {"sender", "REJECTED", "Rejected", R::danger, I::close},
                                            {"sender", "pending", "pending", R::brand, I::hourglass},
                                        });
}

// The lists above are picked by hand, so a spelling added without a look row could slip past them.
// This test reads the spelling tables themselves and catches that. The kinds are still listed by
// hand: a new status type needs its own line here, and the string is only the name printed on
// failure.
TEST(StatusLooksTest, EverySpelledStatusHasItsOwnRow) {
  expectEveryValueHasItsRow<InvoicePaymentStatus>("invoice");
  expectEveryValueHasItsRow<InvoiceReturnStatus>("return");
  expectEveryValueHasItsRow<QuotationDocumentStatus>("quotation");
  expectEveryValueHasItsRow<RepairJobStatus>("repair");
  expectEveryValueHasItsRow<RepairPaymentStatus>("repair payment");
  expectEveryValueHasItsRow<SupportTicketStatus>("ticket");
  expectEveryValueHasItsRow<EmployeeStatus>("employee");
  expectEveryValueHasItsRow<BusinessReviewStatus>("business");
  expectEveryValueHasItsRow<ChequeStatus>("cheque");
  expectEveryValueHasItsRow<TransferStatus>("transfer");
  // Suspended and closed shifts show the same label, yet each value needs its own row, since their
  // icons differ.
  expectEveryValueHasItsRow<ShiftStatus>("shift");
  expectEveryValueHasItsRow<SalePaymentStatus>("sale");
  expectEveryValueHasItsRow<GrnNoteStatus>("grn");
  expectEveryValueHasItsRow<GrnApprovalStep>("grn step");
  expectEveryValueHasItsRow<OwnerHandoverStatus>("handover");
  expectEveryValueHasItsRow<XReportVarianceType>("variance");
  expectEveryValueHasItsRow<SmsDeliveryStatus>("sms");
  expectEveryValueHasItsRow<SenderIdStatus>("sender");
  expectEveryValueHasItsRow<RepairItemStatus>("device");
  expectEveryValueHasItsRow<SerialStatus>("serial");
  expectEveryValueHasItsRow<StockReport::Status>("stock");
  expectEveryValueHasItsRow<WarrantyClaimStatus>("claim");
  expectEveryValueHasItsRow<VendorClaimStatus>("supplier");
  expectEveryValueHasItsRow<AppointmentStatusValue>("appointment");
  expectEveryValueHasItsRow<BookingStatusValue>("booking");
  expectEveryValueHasItsRow<HousekeepingStatus>("room");
}

// The roles' colours are the theme's tokens; a voided record takes the voided
// grey, and the chips follow the table's order with `other` left out.
TEST(StatusLooksTest, RolesAreTheThemeTokensAndChipsFollowTheTable) {
  // Both themes are walked because a role is resolved to a colour per theme, and a correct light
  // colour says nothing about the dark one.
  for (const bool dark : {false, true}) {
    const ColorTokens& t = Tokens::of(dark);
    // Comparing with the token and not with fixed numbers lets the theme change these four colours
    // without touching the test.
    EXPECT_EQ(StatusLooks::color(R::brand, dark), t.brand);
    EXPECT_EQ(StatusLooks::color(R::success, dark), t.success);
    EXPECT_EQ(StatusLooks::color(R::warning, dark), t.warning);
    EXPECT_EQ(StatusLooks::color(R::danger, dark), t.danger);
  }
  // Each calendar hue has a colour and a pale pair of its own, not the grey.
  for (const R hue : {R::sky, R::teal, R::indigo, R::orange, R::green, R::slate}) {
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(int(hue));
      // Neutral is what an unknown appointment or booking gets, so a hue that resolved to it would
      // make a known status look unknown. The lists above would not notice, as they compare roles.
      // The hues are held only against the grey here, not against one another.
      EXPECT_NE(StatusLooks::color(hue, dark), StatusLooks::color(R::neutral, dark));
      // The pale pair is checked in both its parts, because a chip with its own fill but grey text
      // would still be half neutral.
      EXPECT_NE(StatusLooks::pale(hue, dark).fill, StatusLooks::pale(R::neutral, dark).fill);
      EXPECT_NE(StatusLooks::pale(hue, dark).text, StatusLooks::pale(R::neutral, dark).text);
    }
  }
  // The voided look is asked for directly and not read from a status text, so no list above covers
  // it.
  EXPECT_EQ(StatusLooks::voided().label, QStringLiteral("Void"));
  EXPECT_EQ(StatusLooks::voided().role, R::voided);
  // Each pair holds the label first and the wire text second: what the chip shows, then the value
  // it stands for.
  const QList<std::pair<QString, QString>> chips = StatusLooks::chips<QuotationDocumentStatus>();
  const QList<std::pair<QString, QString>> expected = {{QStringLiteral("Draft"), QStringLiteral("draft")},
                                                       {QStringLiteral("Sent"), QStringLiteral("sent")},
                                                       {QStringLiteral("Accepted"), QStringLiteral("accepted")},
                                                       {QStringLiteral("Rejected"), QStringLiteral("rejected")}};
  // Comparing whole lists checks order and length together, so an extra chip for the `other` row
  // would fail just as a missing or moved one would.
  EXPECT_EQ(chips, expected);
}

}  // namespace
