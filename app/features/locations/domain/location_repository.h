#pragma once

// Back-end access of the locations feature ("/api/v1/locations"). Every failure
// of the back-end client passes through unchanged; a reply of the wrong shape
// fails with std::runtime_error.

#include "features/locations/data/models/location_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

struct LocationStockQuery {
  int page = 1;
  int limit = 100;
  bool lowStock = false;
  bool inStockOnly = false;
  bool outOfStock = false;
  QString search{};
};

class LocationRepository {
 public:
  virtual ~LocationRepository() = default;

  // GET /api/v1/locations?includeValuation=true
  virtual QCoro::Task<QList<LocationModel>> getLocations() = 0;
  virtual QCoro::Task<LocationModel> getLocationById(QString id) = 0;
  // The body is the location form's map, sent unchanged.
  virtual QCoro::Task<LocationModel> createLocation(OrderedJson body) = 0;
  virtual QCoro::Task<LocationModel> updateLocation(QString id, OrderedJson body) = 0;
  // PATCH /api/v1/locations/<id>/default
  virtual QCoro::Task<LocationModel> setDefaultLocation(QString id) = 0;
  // DELETE /api/v1/locations/<id> (deactivation)
  virtual QCoro::Task<> deleteLocation(QString id) = 0;
  // GET /api/v1/locations/<id>/stock; the reply's "data" object, or an empty one.
  virtual QCoro::Task<QJsonObject> getLocationStock(QString id, LocationStockQuery query) = 0;
};

// One LocationRepositoryImpl over the API client of apiClientProvider.
extern const Provider<LocationRepository> locationRepositoryProvider;
