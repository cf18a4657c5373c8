#pragma once

// The records of the reports centre: a report of the back end's catalogue with
// its columns, one row of a report page with the application record it stands
// for, and one page of a report with its summary figures.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

struct ReportColumn {
  QString key{};
  QString label{};
  // "date", "currency" and "number" are shown as such; any other as text.
  QString type = QStringLiteral("text");
};

// The record a row stands for; a row has one only when both are non-empty.
struct ReportNavigation {
  QString entity{};
  QString id{};
  friend bool operator==(const ReportNavigation&, const ReportNavigation&) = default;
};

struct ReportRow {
  // The row's values as received, without "navigation".
  QJsonObject values{};
  std::optional<ReportNavigation> navigation{};
};

struct ReportDefinition {
  QString key{};
  QString title{};
  QString category{};
  // The permission key the user must hold to see and open the report.
  QString permission{};
  QString description{};
  QList<ReportColumn> columns{};
};

struct ReportPreview {
  ReportDefinition report{};
  // In the order received.
  QList<QPair<QString, QJsonValue>> summary{};
  QList<ReportRow> rows{};
  int page = 1;
  int pages = 1;
  int total = 0;
  // The result reached the back end's row limit.
  bool truncated = false;
};
