#pragma once

// A recipe's cost breakdown and gross margin ("/recipe-cost"), as the back end
// figures them; the client adds nothing up. Read-only.

#include <QJsonObject>
#include <QList>
#include <QString>

struct RecipeCostItemModel {
  QString ingredientId{};
  QString name{};
  double quantity = 0.0;
  QString unit{};
  double wastagePercent = 0.0;
  double costPerUnit = 0.0;
  double itemCost = 0.0;

  // Throws JsonReadError on a value of the wrong kind.
  [[nodiscard]] static RecipeCostItemModel fromJson(const QJsonObject& json);
};

struct RecipeCostModel {
  double totalCost = 0.0;
  double grossMargin = 0.0;
  double grossMarginPercent = 0.0;
  QList<RecipeCostItemModel> items{};

  // Throws JsonReadError on a value of the wrong kind or an "items" that is not a
  // list of objects.
  [[nodiscard]] static RecipeCostModel fromJson(const QJsonObject& json);
};
