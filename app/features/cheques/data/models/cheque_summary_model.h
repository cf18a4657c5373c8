#pragma once

// The cheque register's totals: what is still pending in and out, and what
// matures today.

#include <QJsonObject>

struct ChequeSummaryModel {
  double totalPendingReceived = 0.0;
  double totalPendingIssued = 0.0;
  double maturingTodayAmount = 0.0;
  int maturingTodayCount = 0;

  // Missing numbers read 0; a count with a fraction, or a value of the wrong
  // kind, throws JsonReadError.
  [[nodiscard]] static ChequeSummaryModel fromJson(const QJsonObject& json);
  friend bool operator==(const ChequeSummaryModel&, const ChequeSummaryModel&) = default;
};
