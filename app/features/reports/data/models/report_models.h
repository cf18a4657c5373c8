#pragma once

// The reports centre's records read from the back end's JSON. Texts of a
// definition or column take any JSON value in its text form (the number 12
// reads "12"); members of the wrong JSON kind (a "columns" that is no list, a
// "summary" that is no object, a page number that is no number) fail the read
// with JsonReadError.

#include "features/reports/domain/entities/report_entities.h"

#include <QJsonObject>
#include <QStringList>

struct ReportColumnModel : ReportColumn {
  [[nodiscard]] static ReportColumnModel fromJson(const QJsonObject& json);
};

struct ReportDefinitionModel : ReportDefinition {
  // Column entries that are no objects are skipped.
  [[nodiscard]] static ReportDefinitionModel fromJson(const QJsonObject& json);
};

struct ReportRowModel : ReportRow {
  [[nodiscard]] static ReportRowModel fromJson(const QJsonObject& json);
};

struct ReportPreviewModel : ReportPreview {
  // `summaryOrder`: the summary's keys in the order the reply gave them (the
  // parsed object sorts them); keys it lacks follow in the object's order.
  // "pagination" that is no object is ignored; row entries that are no objects
  // are skipped; "truncated" is true only for the JSON true.
  [[nodiscard]] static ReportPreviewModel fromJson(const QJsonObject& json, const QStringList& summaryOrder = {});
};
