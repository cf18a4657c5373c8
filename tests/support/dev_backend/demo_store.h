#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class TestBackend;
class UpdateServer;
class PosSalesServer;
struct RecordedRequest;

// The demo back end's records, in memory. Handlers lock `mutex` around any use.
struct DemoStore {
  std::mutex mutex;
  QJsonObject business;
  QJsonObject owner;
  QJsonArray locations;
  // The point of sale's stored sales, oldest first (set by installPosRoutes;
  // none before). Called without `mutex` held.
  std::function<QJsonArray()> posSales;
  // The cash in a branch's drawer now ("all": every branch), and the cash its
  // shifts dropped into the safe (set by installDrawerRoutes). Called without
  // `mutex` held.
  std::function<double(const QString& branch)> drawerCash;
  std::function<double(const QString& branch)> vaultCash;
  // The seeded account's user record a request's token belongs to (set by
  // installAuthRoutes); empty for the demo owner, or without the auth routes.
  // Called without `mutex` held.
  std::function<QJsonObject(const RecordedRequest&)> caller;
  // The balance of the active bank accounts (set by installCashAccountRoutes).
  double bankBalance = 0;
  // The stored customer of an id, empty when there is none (set by
  // installCustomerRoutes). Called without `mutex` held.
  std::function<QJsonObject(const QString& id)> customerById;
};

// The seeded sales of one selling branch: one entry a day for the last six
// months up to today (Sri Lanka date), oldest first, each
// {"date", "revenue", "cogs", "profit", "transactions"}; the difference of
// revenue, cogs and profit is the day's expenses.
QJsonArray seededSalesDays();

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
// The cash drawer, with the cashier handovers between the signed-in users (after
// the auth routes, which say who is calling).
void installDrawerRoutes(TestBackend& backend, DemoStore& store);
// Locations with their stock, employees, transfers and revenue (after the business routes).
void installLocationRoutes(TestBackend& backend, DemoStore& store);
void installCashAccountRoutes(TestBackend& backend, DemoStore& store);
// The customers: the paged, searchable list and one customer's reads and changes.
void installCustomerRoutes(TestBackend& backend, DemoStore& store);
// The invoices: twelve seeded for the demo customers, the paged and filtered
// list, one invoice, create and update with the totals worked out from the lines,
// payments and the change log (after the customer routes, which populate them).
void installInvoiceRoutes(TestBackend& backend, DemoStore& store);
// The signed-in user's support tickets: twelve seeded, newest first; new ones stored first.
void installSupportRoutes(TestBackend& backend, DemoStore& store);
// The point of sale's sales (one per "localId") and business days.
std::unique_ptr<PosSalesServer> installPosRoutes(TestBackend& backend, DemoStore& store);
// The signed-in user's inbox: three unread notifications (an invoice, a
// support ticket, one naming no record) and two read ones; PATCH read.
void installNotificationRoutes(TestBackend& backend, DemoStore& store);
// The global search over a few records of every kind (products "Ceylon Tea
// 400g" and "Teapot service" among them), by "q" in any case.
void installSearchRoutes(TestBackend& backend, DemoStore& store);
// The trash bin: an invoice with an amount, a quotation, a product, a customer,
// a vendor and an expense; restored or purged by type and id.
void installTrashRoutes(TestBackend& backend, DemoStore& store);
// GET "/api/v1/dashboard" worked out per "locationId" ("all" sums the branches)
// from the seeded sales, the recorded sales, the drawers and the bank accounts
// (after the point-of-sale, drawer and cash-account routes).
void installDashboardRoutes(TestBackend& backend, DemoStore& store);
