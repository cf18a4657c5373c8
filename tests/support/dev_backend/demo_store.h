#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

class TestBackend;
class UpdateServer;
class PosSalesServer;
struct RecordedRequest;

// The stock of every product at every location, by the locations' real ids:
// units, and the serialised units with where they are. The catalogue's stock
// across branches and serials, the transfers' dispatch and receipt (and the
// goods received notes) read and move it.
struct DemoStockTable {
  // Units by (location id, product id); none held: 0.
  std::map<std::pair<QString, QString>, double> units;
  // One object a serialised unit: {"_id", "productId", "serialNumbers": [...],
  // "status": "IN_STOCK", "IN_TRANSIT" or "LOST", "locationId"}.
  QJsonArray serials;

  [[nodiscard]] double at(const QString& location, const QString& product) const;
  void add(const QString& location, const QString& product, double delta);
  // The index of the unit carrying the serial number, -1 when none.
  [[nodiscard]] int serialIndex(const QString& product, const QString& serial) const;
  // Moves the unit of the serial: its status and location.
  void moveSerial(int index, const QString& status, const QString& location);
};

// The demo back end's records, in memory. Handlers lock `mutex` around any use.
struct DemoStore {
  std::mutex mutex;
  QJsonObject business;
  QJsonObject owner;
  QJsonArray locations;
  // The point of sale's stored sales, oldest first (set by installPosRoutes;
  // none before). Called without `mutex` held.
  std::function<QJsonArray()> posSales;
  // installPosRoutes seeds the demo branch's sale history ("POS-0001" to
  // "POS-0040" over the last three days); the demo program does, the walks of
  // other areas keep an empty history.
  bool seedPosHistory = false;
  // The cash in a branch's drawer now ("all": every branch), and the cash its
  // shifts dropped into the safe (set by installDrawerRoutes). Called without
  // `mutex` held.
  std::function<double(const QString& branch)> drawerCash;
  std::function<double(const QString& branch)> vaultCash;
  // The seeded account's user record a request's token belongs to (set by
  // installAuthRoutes); empty for the demo owner, or without the auth routes.
  // Called without `mutex` held.
  std::function<QJsonObject(const RecordedRequest&)> caller;
  // The business's bank accounts and the balance of the active ones (set and
  // kept by installCashAccountRoutes).
  QJsonArray bankAccounts;
  double bankBalance = 0;
  // Posts one entry ("IN" or "OUT") on an active bank account's ledger and moves
  // its balance; false when there is no such account (set by
  // installCashAccountRoutes). Called without `mutex` held.
  std::function<bool(const QString& bankId, const char* direction, double amount, const QString& journal,
                     const QString& description)>
      postBankEntry;
  // A shift of the branch closed with its cash for the owner: the closed shift
  // with its "safeDropAtClose" (set by installOwnerHandoverRoutes, called by the
  // drawer's close; none before). Called without `mutex` held.
  std::function<void(const QString& branch, const QJsonObject& closedShift)> shiftClosedToOwner;
  // The stored customer of an id, empty when there is none (set by
  // installCustomerRoutes). Called without `mutex` held.
  std::function<QJsonObject(const QString& id)> customerById;
  // The ids of the customers a search text finds (by name, phone, e-mail or
  // document number), as the customer list's search does; none for an empty
  // text (set by installCustomerRoutes). Called without `mutex` held.
  std::function<QSet<QString>(const QString& search)> customersMatching;
  // Stores a new invoice made from a create body (numbered, its totals worked
  // out) and returns it, as POST "/api/v1/invoices" does (set by
  // installInvoiceRoutes). Called without `mutex` held.
  std::function<QJsonObject(const QJsonObject& body)> createInvoice;
  // The stored invoices and quotations, newest first, "customerId" as the id
  // text (set by installInvoiceRoutes and installQuotationRoutes; empty before).
  // Called without `mutex` held.
  std::function<QJsonArray()> invoices;
  std::function<QJsonArray()> quotations;
  // Stores a seeded invoice as given ("_id", "customerId", "items", "createdAt"
  // and "paymentStatus" "paid" or "unpaid"): numbered next, its totals worked
  // out, placed by its date among the newest-first list (set by
  // installInvoiceRoutes). Called without `mutex` held.
  std::function<QJsonObject(QJsonObject seed)> seedInvoice;
  // The stored repair jobs, oldest first (set by installRepairRoutes). Called
  // without `mutex` held.
  std::function<QJsonArray()> repairs;
  // Puts a deleted record ({"id", "type", "displayTitle", "displaySubtitle",
  // "deletedAt"}) first in the trash bin (set by installTrashRoutes). Called
  // without `mutex` held.
  std::function<void(const QJsonObject& item)> addToTrash;
  // By the trash bin's type ("customer", "vendor", "expense"): brings the
  // deleted record of the id back to where it was; false when there is none
  // (each set by its area's routes). Called without `mutex` held.
  std::map<QString, std::function<bool(const QString& id)>> restoreFromTrash;
  // By type: removes the record of a purged trash item for good (set by the
  // routes whose deleted records stay in their own store, the invoices').
  // Called without `mutex` held.
  std::map<QString, std::function<void(const QString& id)>> purgeFromTrash;
  // Records a cash expense paid from the branch's till (a petty cash payout of
  // the drawer; set by installExpenseRoutes). Called without `mutex` held.
  std::function<void(const QString& branch, const QString& title, const QString& category, double amount)>
      recordTillExpense;
  // The supplier of an id, active or archived; empty when there is none (set by
  // installVendorRoutes). Called without `mutex` held.
  std::function<QJsonObject(const QString& id)> vendorById;
  // The goods received notes of a supplier, by "vendorId" (set by
  // installGrnRoutes), and the repair jobs sent out to one, by "outsourcedTo"
  // (set by installRepairRoutes); each in its store's order. Called without
  // `mutex` held.
  std::function<QJsonArray(const QString& vendorId)> grnsOfVendor;
  std::function<QJsonArray(const QString& vendorId)> repairsOutsourcedTo;
  // Makes the sign-in account of a stored employee follow the record (set by
  // installAuthRoutes): a new one for an employee with an e-mail and a password,
  // else the status, permissions, branches and (when given) password of the
  // account of the employee's id or e-mail. Called without `mutex` held.
  std::function<void(const QJsonObject& employee, const QString& password)> syncEmployeeAccount;
  // Whether a sign-in account (the owner's included) holds the e-mail (set by
  // installAuthRoutes). Called with `mutex` held.
  std::function<bool(const QString& email)> emailTaken;
  // The hotel stays of the bookings, one a room, each with its room's id under
  // "resourceId", "startDateTime", "endDateTime", "status" and the grid's fields
  // (set by installBookingRoutes; none before). Called without `mutex` held.
  std::function<QList<QJsonObject>()> hotelStays;
  // The stored room of an id, empty when there is none (set by
  // installRoomRoutes). Called without `mutex` held.
  std::function<QJsonObject(const QString& id)> roomById;
  // Whether the room is free over [from, to) (set by installRoomRoutes).
  // Called without `mutex` held.
  std::function<bool(const QString& id, const QDateTime& from, const QDateTime& to)> roomFree;
  // Sets a stored room's housekeeping status (set by installRoomRoutes).
  // Called without `mutex` held.
  std::function<void(const QString& id, const QString& status)> setRoomHousekeeping;
  // The next ten scheduled or confirmed appointments, each populated, earliest
  // first (set by installAppointmentRoutes). Called without `mutex` held.
  std::function<QJsonArray()> upcomingAppointments;
  // The next ten scheduled or confirmed bookings, each populated, earliest
  // first (set by installBookingRoutes). Called without `mutex` held.
  std::function<QJsonArray()> upcomingBookings;
  // The stock per location (seeded by installCatalogueRoutes: the catalogue's
  // levels at "Main Branch", a few lines at "North Warehouse").
  DemoStockTable stock;
  // The catalogue item of an id, empty when there is none (set by
  // installCatalogueRoutes). Called without `mutex` held.
  std::function<QJsonObject(const QString& id)> productById;
  // The records of an area by kind ("invoices", "customers", "products",
  // "employees", "transfers"), as the reports read them; each set by its area's
  // routes. Called without `mutex` held.
  std::map<QString, std::function<QJsonArray()>> records;
};

// The seeded sales of one selling branch: one entry a day for the last six
// months up to today (Sri Lanka date), oldest first, each
// {"date", "revenue", "cogs", "profit", "transactions"}; the difference of
// revenue, cogs and profit is the day's expenses.
QJsonArray seededSalesDays();

// An invoice or a quotation with its subtotal, discount, service charge, tax,
// grand total and billing total worked out from its stored lines and pricing
// by the totals function the forms use.
QJsonObject documentWithTotals(QJsonObject document);
// The position of the record (a document, a customer, a category, a branch) with
// the "_id" in the list, -1 when none.
int documentIndex(const QJsonArray& list, const QString& id);
// A new record id: 24 hexadecimal digits, as the back end makes them.
QString demoNewId();
// Now, as the back end writes an instant.
QString demoNowText();
// Today in Sri Lanka.
QDate demoSriLankaToday();
// A Sri Lanka wall-clock time as the back end writes an instant (UTC).
QString demoSriLankaInstant(QDate day, QTime time);
// A time as the lists' windows are sent: with a zone that instant (in UTC),
// without one a Sri Lanka wall-clock time; invalid for any other text.
QDateTime demoParseTime(const QString& text);

// The seeded branches: "Main Branch" (the default), "North Warehouse" and
// "Kandy Workshop".
inline const QString kDemoMainBranch = QStringLiteral("64c000000000000000000001");
inline const QString kDemoWarehouse = QStringLiteral("64c000000000000000000002");
inline const QString kDemoWorkshop = QStringLiteral("64c000000000000000000003");
// The document with the body's values under the keys: a null value removes the
// key, an absent one keeps it.
QJsonObject withBodyValues(QJsonObject document, const QJsonObject& body, std::initializer_list<const char*> keys);
// The refusal text of a create or update body with no lines or a line whose
// quantity or unit price is no number; empty when it is accepted.
QString documentRefusal(const QJsonObject& body);
// One line of a seeded invoice or quotation: quantity × price, no discount,
// charge or warranty.
QJsonObject demoDocumentLine(const QString& title, double qty, double price, const QString& productId = {});
// The list filters the invoice and quotation lists share: customer, creator,
// product, the search over the number (`numberKey`), notes, line titles and the
// customer (a document of one of `customersFound`), and the Sri Lanka calendar
// days of `dateKey` from "dateFrom" to "dateTo".
bool documentMatches(const QJsonObject& document, const RecordedRequest& request, const QString& numberKey,
                     const QString& dateKey, const QSet<QString>& customersFound = {});
// The "data" of a list reply: the page "page" of "limit" (20) documents in the
// order "sortBy" asks ("newest" as found, "oldest" reversed, "highest" and
// "lowest" by grand total), each populated.
QJsonObject documentPage(QList<QJsonObject> found, const RecordedRequest& request,
                         const std::function<QJsonObject(QJsonObject)>& populate);

// Seeds the demo business and account.
void seedDemoStore(DemoStore& store);

// Each area of the back end adds its routes here.
void installCoreRoutes(TestBackend& backend, DemoStore& store);
void installAuthRoutes(TestBackend& backend, DemoStore& store);
void installBusinessRoutes(TestBackend& backend, DemoStore& store);

// The update server: offers nothing, or the given installer file as release
// 1.0.28 (build 28) under its own file name.
std::unique_ptr<UpdateServer> installUpdateRoutes(TestBackend& backend, const QString& offeredInstaller);
void installCatalogueRoutes(TestBackend& backend, DemoStore& store);
// The barcode spreadsheet import (installed by installCatalogueRoutes).
void installBarcodeRoutes(TestBackend& backend, DemoStore& store);
// The cash drawer, with the cashier handovers between the signed-in users (after
// the auth routes, which say who is calling).
void installDrawerRoutes(TestBackend& backend, DemoStore& store);
// Locations with their stock, transfers and revenue (after the business
// routes), and the employees with them (installEmployeeRoutes).
void installLocationRoutes(TestBackend& backend, DemoStore& store);
// The staff: six seeded employees, the list, one employee, create and update.
void installEmployeeRoutes(TestBackend& backend, DemoStore& store);
// The stock transfers: TRF-0001 to TRF-0006 seeded (one of each status), the
// paged and filtered list, the ones on their way to a location, one transfer,
// create (numbered from TRF-0007), dispatch, confirm in transit, cancel and
// receive by the status rules; dispatch and receipt move the stock table's
// units and serials (after the catalogue and auth routes).
void installStockTransferRoutes(TestBackend& backend, DemoStore& store);
// The bank accounts and each branch's safe with their ledgers (after the drawer
// routes, whose safe drops the safe holds): see routes_cash_accounts.cpp.
void installCashAccountRoutes(TestBackend& backend, DemoStore& store);
// The owner's handovers: two waiting ("OH-0001" from the "Main Branch" safe,
// "OH-0002" from a "Kandy Workshop" till), two answered, and one more waiting for
// each custody shift closed to the owner; an answer moves it to the history.
void installOwnerHandoverRoutes(TestBackend& backend, DemoStore& store);
// The supplier directory: 45 suppliers (three archived), the paged, searchable
// list with its totals, one supplier's detail, create, update and delete (into
// the trash bin, from which a restore brings it back).
void installVendorRoutes(TestBackend& backend, DemoStore& store);
// The expenses: see routes_expenses.cpp (after the cash account and location
// routes, whose records the list populates; before the trash bin's).
void installExpenseRoutes(TestBackend& backend, DemoStore& store);
// The goods received notes: thirty seeded ("GRN-0001" to "GRN-0030", ids
// "grn1" on, over the last 60 days), the filtered, sorted and paged list with
// the totals of the filtered set, one note, create ("GRN-0031" on), update and
// delete, the notes text, submission with its settlement (posted at once for
// approvers), the pending queue, approve and reject (approvers only), the
// approval log and the supplier payments ("PAY-0001" on: list, record, change,
// void). Suppliers are populated through vendorById (after the vendor routes),
// locations from the seeded branches.
void installGrnRoutes(TestBackend& backend, DemoStore& store);
// The hotel rooms: 14 rooms in LKR, every room request, the free rooms of a
// period (active, not out of order, no stay of `hotelStays` in it that still
// holds its room: not cancelled, missed or checked out) and the room
// grid; gives the demo business its hotel configuration unless it has one.
void installRoomRoutes(TestBackend& backend, DemoStore& store);
// The customers: the paged, searchable list and one customer's reads and changes.
void installCustomerRoutes(TestBackend& backend, DemoStore& store);
// The invoices: twelve seeded for the demo customers (most created by the
// owner, four by Dilani Fernando "e2", one by a removed account), the paged and filtered
// list, one invoice, create and update with the totals worked out from the lines,
// payments and the change log (after the customer routes, which populate them).
void installInvoiceRoutes(TestBackend& backend, DemoStore& store);
// The quotations: eight seeded for the demo customers (each status, one
// deactivated, one billed in USD at 300, two created by "e2"), the paged and filtered list, one
// quotation and its history, create (numbered from "QT-0001"), update, status,
// delete, reactivation, share links and the conversion into an invoice of the
// invoice routes (after the customer and invoice routes).
void installQuotationRoutes(TestBackend& backend, DemoStore& store);
// The appointments: 36 seeded for the demo customers over this month and the
// next, the paged and filtered list, one appointment and its change log,
// create, update, status, delete and share links (after the customer routes,
// which populate them).
void installAppointmentRoutes(TestBackend& backend, DemoStore& store);
// The bookings: 40 seeded ("BK-0001" on) over this month and the next (the
// hotel stays among them, which the rooms' availability and grid read through
// `hotelStays`), the paged and filtered list, one booking and its history,
// create (a group stay of several rooms as one booking a room), update, status,
// delete, share links, the availability of a room or item and the booking
// configuration (after the customer and invoice routes, which populate them and
// make a stay's invoice, and before the room routes, whose room grid stands
// under the same path).
void installBookingRoutes(TestBackend& backend, DemoStore& store);
// The repair jobs: thirty seeded ("REP-0001" to "REP-0030") over every job and
// payment status, the paged and filtered list, one job, create (numbered from
// "REP-0031", its totals worked out as the intake does), update, deactivate,
// the audit log and share links; and the business's repair presets (after the
// business and customer routes).
void installRepairRoutes(TestBackend& backend, DemoStore& store);
// The warranty claims: forty-five seeded ("WC-0001" to "WC-0045") over every
// status and disposition, and the two warranty purchases of "Nimal Perera" (a
// serialised phone, paid 40 days ago, and a charger 200 days ago, past its six
// months); the paged list with its filters, one claim, create with the
// warranty-period check, edit, resolve, reject and the supplier's status. After
// the catalogue, customer, supplier and invoice routes. Also the warranty sales a
// new repair job may claim ("/api/v1/warranties/eligible-sales"): a point-of-sale
// sale and an invoice for cust-demo-1, none for any other client.
void installWarrantyRoutes(TestBackend& backend, DemoStore& store);
// The signed-in user's support tickets: twelve seeded, newest first; new ones stored first.
void installSupportRoutes(TestBackend& backend, DemoStore& store);
// The point of sale's sales (one per "localId") and business days.
std::unique_ptr<PosSalesServer> installPosRoutes(TestBackend& backend, DemoStore& store);
// The signed-in user's inbox: three unread notifications (an invoice, a
// support ticket, one naming no record) and two read ones; PATCH read.
void installNotificationRoutes(TestBackend& backend, DemoStore& store);
// The global search over the records the other routes keep (customers,
// invoices, quotations, repair jobs, products) and a few of the kinds without a
// list, by "q" in any case.
void installSearchRoutes(TestBackend& backend, DemoStore& store);
// The trash bin: an invoice with an amount, a quotation, a product, a customer,
// a vendor and an expense; restored or purged by type and id.
void installTrashRoutes(TestBackend& backend, DemoStore& store);
// GET "/api/v1/dashboard" worked out per "locationId" ("all" sums the branches)
// from the seeded sales, the recorded sales, the drawers and the bank accounts
// (after the point-of-sale, drawer and cash-account routes); with the finance
// hub's filters ("dateFrom", "dateTo", "customerId", "employeeId") its document
// figures come from the stored invoices and quotations (after their routes).
void installDashboardRoutes(TestBackend& backend, DemoStore& store);
// The cheque register: 24 seeded cheques, the list with its filters, the
// summary, the upcoming ones, one cheque, a new direct cheque and status changes
// (after the customer, vendor, invoice and cash-account routes).
void installChequeRoutes(TestBackend& backend, DemoStore& store);
// The finance hub's reports: GET "/api/v1/dashboard/pl-overview" worked out from
// the seeded days, the recorded sales and the stored invoices and quotations
// (after the point-of-sale, invoice and quotation routes), GET
// "/api/v1/dashboard/financial-report", a one-page PDF of it, and GET
// "/api/v1/dashboard/drawer/payment-method-breakdown", what the recorded sales
// and the invoices' payments received per payment method.
void installAnalyticsRoutes(TestBackend& backend, DemoStore& store);
// The text messages: the monthly quota (85 of 100 used), the switches and the
// seven templates as the client changes them, 45 logged messages newest first.
void installSmsRoutes(TestBackend& backend, DemoStore& store);
// The reports centre: the catalogue (17 reports and one of another category),
// one page of 50 of a report's rows from the demo's records under the filters,
// with its summary, and the export as a PDF or an Excel file; a report the
// caller may not see is refused with 403 (after the records' areas).
void installReportRoutes(TestBackend& backend, DemoStore& store);
