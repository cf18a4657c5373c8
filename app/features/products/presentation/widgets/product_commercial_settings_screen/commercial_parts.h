#pragma once

// The parts of the commercial settings page: the product's summary with its
// figures (CommercialHeroCard), the batch search with the three status filters
// (CommercialFilterBar), and what stands in for the batches when none are
// shown (CommercialEmptyState). The batch cards themselves are the painted
// batch panels in their commercial look.

#include "features/products/data/models/product_model.h"

#include "core/widgets/tint_panel.h"

#include <QString>

#include <functional>

class AppFilterChip;
class GrnItemInputField;
class QLabel;
class QPushButton;

struct CommercialFigures {
  double totalAvailable = 0;
  int activeBatches = 0;
  int allBatches = 0;
  bool warrantyMode = false;
};

// "1 Months", the warranty text, or "No Default".
[[nodiscard]] QString commercialBaseWarranty(const ProductModel& product);

class CommercialHeroCard : public TintPanel {
 public:
  CommercialHeroCard(ProductModel product, QString symbol, bool isDark, QWidget* parent = nullptr);
  void setFigures(const CommercialFigures& figures);
  [[nodiscard]] QString figureText(int index) const;
  [[nodiscard]] QString figureCaption(int index) const;
  [[nodiscard]] QString badgeText() const;
  [[nodiscard]] QString infoText() const;

 private:
  ProductModel m_product;
  QString m_symbol;
  bool m_dark;
  QLabel* m_badge = nullptr;
  QLabel* m_info = nullptr;
  QLabel* m_captions[3]{};
  QLabel* m_values[3]{};
};

class CommercialFilterBar : public QWidget {
 public:
  CommercialFilterBar(bool isDark, std::function<void(const QString&)> onSearch,
                      std::function<void(const QString&)> onFilter, QWidget* parent = nullptr);
  void setCounts(int all, int active, int depleted);
  void setSelected(const QString& key);
  void clearSearch();
  [[nodiscard]] GrnItemInputField* searchField() const { return m_search; }
  [[nodiscard]] QPushButton* clearButton() const { return m_clear; }
  [[nodiscard]] AppFilterChip* chip(const QString& key) const;

 private:
  std::function<void(const QString&)> m_onSearch;
  GrnItemInputField* m_search = nullptr;
  QPushButton* m_clear = nullptr;
  AppFilterChip* m_chips[3]{};
};

class CommercialEmptyState : public TintPanel {
 public:
  CommercialEmptyState(bool isDark, std::function<void()> onReset, std::function<void()> onReceive,
                       QWidget* parent = nullptr);
  void setFiltered(bool filtered);
  [[nodiscard]] QString heading() const;
  [[nodiscard]] QPushButton* button() const;

 private:
  bool m_filtered = false;
  QWidget* m_searchIcon = nullptr;
  QWidget* m_boxIcon = nullptr;
  QLabel* m_heading = nullptr;
  QLabel* m_text = nullptr;
  QPushButton* m_reset = nullptr;
  QPushButton* m_receive = nullptr;
};
