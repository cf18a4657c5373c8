#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <mutex>

class TestBackend;

// The demo back end's records, in memory. Handlers lock `mutex` around any use.
struct DemoStore {
  std::mutex mutex;
  QJsonObject business;
  QJsonObject owner;
  QJsonArray locations;
};

// Seeds the demo business and account.
void seedDemoStore(DemoStore& store);

// Each area of the back end adds its routes here.
void installCoreRoutes(TestBackend& backend, DemoStore& store);
void installAuthRoutes(TestBackend& backend, DemoStore& store);
void installBusinessRoutes(TestBackend& backend, DemoStore& store);
