/*
 * Declares the location repository that works over HTTP, with one request per call and no state of
 * its own besides the client.
 */
#pragma once

// LocationRepository over the one back-end client.

#include "features/locations/domain/location_repository.h"

#include <memory>

class ApiClient;

class LocationRepositoryImpl : public LocationRepository {
 public:
  // The client must not be null: the methods use it without a check.
  explicit LocationRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<LocationModel>> getLocations() override;
  QCoro::Task<LocationModel> getLocationById(QString id) override;
  QCoro::Task<LocationModel> createLocation(OrderedJson body) override;
  QCoro::Task<LocationModel> updateLocation(QString id, OrderedJson body) override;
  QCoro::Task<LocationModel> setDefaultLocation(QString id) override;
  QCoro::Task<> deleteLocation(QString id) override;
  QCoro::Task<QJsonObject> getLocationStock(QString id, LocationStockQuery query) override;

 private:
  // Shared ownership keeps the client alive as long as this repository.
  std::shared_ptr<ApiClient> m_client;
};
