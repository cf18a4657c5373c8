#pragma once

// The global search's reply: eight groups of uniform result lines, one per kind
// of record the back end searched.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct SearchResultItem {
  QString id;
  QString title;
  QString subtitle;
  QString type;  // the kind of the group the item came in
  std::optional<QString> badge;
  std::optional<double> amount;
  std::optional<QString> status;
  std::optional<QDateTime> date;
  std::optional<QString> productId;

  // The line of one record of the kind ("invoice", "quotation", "customer",
  // "product", "serial", "repair", "expense", "vendor"; any other gives
  // "Unknown"). A number of the wrong kind throws JsonReadError.
  [[nodiscard]] static SearchResultItem fromJson(const QJsonObject& json, const QString& kind);

  friend bool operator==(const SearchResultItem&, const SearchResultItem&) = default;
};

struct GlobalSearchResultModel {
  QList<SearchResultItem> invoices;
  QList<SearchResultItem> quotations;
  QList<SearchResultItem> customers;
  QList<SearchResultItem> products;
  QList<SearchResultItem> serials;
  QList<SearchResultItem> repairs;
  QList<SearchResultItem> expenses;
  QList<SearchResultItem> vendors;

  // Missing or null groups are empty; a group that is not a list of objects
  // throws JsonReadError.
  [[nodiscard]] static GlobalSearchResultModel fromJson(const QJsonObject& data);
  [[nodiscard]] bool isEmpty() const;

  friend bool operator==(const GlobalSearchResultModel&, const GlobalSearchResultModel&) = default;
};
