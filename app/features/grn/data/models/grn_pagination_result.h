#pragma once

// One page of goods received notes with the back end's totals of every note
// matching the query (not only the page's).

#include "features/grn/data/models/grn_model.h"

#include <QJsonValue>
#include <QList>

struct GrnPaginationResult {
  QList<GrnModel> grnList{};  // in the reply's order
  int total = 0;              // notes matching the query
  double totalCost = 0;
  double totalPaid = 0;
  double totalDue = 0;

  // A list reply's "data": the notes under "docs" of an object (null: none) or
  // the list itself; from an object, "total", else "totalDocs" (cut to whole),
  // else the notes read, and the three sums (0 when missing); beside a bare list
  // everything 0. A note of the wrong shape fails the whole page.
  [[nodiscard]] static GrnPaginationResult fromListData(const QJsonValue& data);
  // The pending-approvals reply (the whole body): the notes of a "data" list
  // (anything else: none), "pagination"."total" when present, else the notes
  // read; no sums.
  [[nodiscard]] static GrnPaginationResult fromPendingReply(const QJsonObject& body);
};
