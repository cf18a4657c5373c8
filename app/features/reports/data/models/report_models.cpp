/*
 * Turns the JSON of the reports centre into its models. Columns and definitions are read through
 * field tables that tie each member to its key, while rows and previews are read by hand, as their
 * keys vary or need defaults. A preview's fromJson calls those of the definition and the rows.
 */
#include "features/reports/data/models/report_models.h"

#include "features/reports/data/models/report_fields.h"

// The argument is never read: its type alone picks the overload. The table is built on the first
// call and shared after that.
const RecordFields<ReportColumn>& recordFields(const ReportColumn*) {
  using M = ReportColumn;
  static const RecordFields<M> table{
      field<&M::key, fieldkind::AnyText>("key"),
      field<&M::label, fieldkind::AnyText>("label"),
      field<&M::type, fieldkind::AnyText>("type"),
  };
  return table;
}

const RecordFields<ReportDefinition>& recordFields(const ReportDefinition*) {
  using M = ReportDefinition;
  static const RecordFields<M> table{
      field<&M::key, fieldkind::AnyText>("key"),
      field<&M::title, fieldkind::AnyText>("title"),
      field<&M::category, fieldkind::AnyText>("category"),
      field<&M::permission, fieldkind::AnyText>("permission"),
      field<&M::description, fieldkind::AnyText>("description"),
      field<&M::columns, fieldkind::FilteredListOf<ReportColumn>>("columns"),
  };
  return table;
}

ReportColumnModel ReportColumnModel::fromJson(const QJsonObject& json) {
  return {fieldsOf<ReportColumn>().strict(json)};
}

ReportDefinitionModel ReportDefinitionModel::fromJson(const QJsonObject& json) {
  return {fieldsOf<ReportDefinition>().strict(json)};
}

ReportRowModel ReportRowModel::fromJson(const QJsonObject& json) {
  ReportRowModel row;
  row.values = json;
  row.values.remove(QStringLiteral("navigation"));
  const QJsonValue navigation = json.value(QStringLiteral("navigation"));
  // A target needs both parts: {"entity": "repair", "id": ""} leaves navigation unset. The row
  // itself is kept either way, and its values never show the "navigation" key as a column.
  if (navigation.isObject()) {
    const JsonReader read = JsonReader::lenient(navigation.toObject());
    ReportNavigation target{read.optAnyText(QStringLiteral("entity")).value_or(QString()),
                            read.optAnyText(QStringLiteral("id")).value_or(QString())};
    if (!target.entity.isEmpty() && !target.id.isEmpty()) row.navigation = target;
  }
  return row;
}

ReportPreviewModel ReportPreviewModel::fromJson(const QJsonObject& json, const QStringList& summaryOrder) {
  const JsonReader read = JsonReader::strict(json);
  ReportPreviewModel preview;
  // The fallbacks 1, 1 and 0 apply to numbers absent from a pagination object; without the object
  // the model keeps its own initial values.
  if (const std::optional<QJsonObject> pagination = JsonReader::lenient(json).optObject(QStringLiteral("pagination"))) {
    const JsonReader pages = JsonReader::strict(*pagination);
    preview.page = int(pages.optTruncated(QStringLiteral("page")).value_or(1));
    preview.pages = int(pages.optTruncated(QStringLiteral("pages")).value_or(1));
    preview.total = int(pages.optTruncated(QStringLiteral("total")).value_or(0));
  }
  if (const std::optional<QJsonObject> report = read.optObject(QStringLiteral("report"))) {
    preview.report = ReportDefinitionModel::fromJson(*report);
  }
  if (const std::optional<QJsonObject> summary = read.optObject(QStringLiteral("summary"))) {
    // Known keys come first in the reply's order, then the rest in QJsonObject's sorted order.
    // With the order {total, average} and the keys average, count and total, the result is total,
    // average, count. A key listed twice in summaryOrder would be appended twice.
    for (const QString& key : summaryOrder) {
      if (summary->contains(key)) preview.summary.append({key, summary->value(key)});
    }
    for (auto it = summary->begin(); it != summary->end(); ++it) {
      if (!summaryOrder.contains(it.key())) preview.summary.append({it.key(), it.value()});
    }
  }
  if (const std::optional<QJsonArray> rows = read.optArray(QStringLiteral("rows"))) {
    for (const QJsonValue& row : *rows) {
      // Entries that are no objects are dropped, so there can be fewer rows than the reply listed.
      if (row.isObject()) preview.rows.append(ReportRowModel::fromJson(row.toObject()));
    }
  }
  const QJsonValue truncated = json.value(QStringLiteral("truncated"));
  // Only a JSON true counts; 1 or "true" reads as not truncated.
  preview.truncated = truncated.isBool() && truncated.toBool();
  return preview;
}
