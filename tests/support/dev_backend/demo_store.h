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

// The demo back end's records, in memory. Handlers lock `mutex` around any use.
struct DemoStore {
  std::mutex mutex;
  QJsonObject business;
  QJsonObject owner;
  QJsonArray locations;
  // The point of sale's stored sales, oldest first (set by installPosRoutes;
  // none before). Called without `mutex` held.
  std::function<QJsonArray()> posSales;
};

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
void installDrawerRoutes(TestBackend& backend, DemoStore& store);
// Locations with their stock, employees, transfers and revenue (after the business routes).
void installLocationRoutes(TestBackend& backend, DemoStore& store);
void installCashAccountRoutes(TestBackend& backend, DemoStore& store);
// The customers: the paged, searchable list and one customer's reads and changes.
void installCustomerRoutes(TestBackend& backend, DemoStore& store);
// The signed-in user's support tickets: twelve seeded, newest first; new ones stored first.
void installSupportRoutes(TestBackend& backend, DemoStore& store);
// The point of sale's sales (one per "localId") and business days.
std::unique_ptr<PosSalesServer> installPosRoutes(TestBackend& backend, DemoStore& store);
