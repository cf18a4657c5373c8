#pragma once

// The collapsible card of a selling price's discounts per payment method: one
// for cash and one for card payments, each a fixed amount or a percentage of the
// price, with the resulting net prices. The caller holds the values (two texts
// and two types) and the price; the section edits them, reports every change
// and keeps only which tab is on screen and whether it is open.
//
// Both values are checked on validate(), each with its own type: a value the
// other tab holds is checked too, and the failing tab comes to the front.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CustomTextField;
class QLabel;
class QPushButton;

struct DiscountValues {
  QString cashText{};
  QString cashType = QStringLiteral("fixed");
  QString cardText{};
  QString cardType = QStringLiteral("fixed");
  friend bool operator==(const DiscountValues&, const DiscountValues&) = default;
};

namespace DiscountMath {
// A text that is not a number counts as 0.
[[nodiscard]] double valueOf(const QString& text);
// 0 without a value or a price; a fixed value clamped to the price; else the
// percentage (clamped to 0..100) of the price.
[[nodiscard]] double amount(const QString& type, double price, double value);
// "-10%", "-12.5%" for a percentage; "-" and the formatted amount otherwise.
[[nodiscard]] QString badge(const QString& type, double value, const QString& currencyCode);
// The input's check: none for an empty text.
[[nodiscard]] std::optional<QString> error(const QString& text, const QString& type);
}  // namespace DiscountMath

struct DiscountSectionOptions {
  DiscountValues values{};
  QString priceText{};
  QString currencyCode = QStringLiteral("LKR");
  bool isDark = false;
  bool initiallyExpanded = false;
  std::function<void(const DiscountValues&)> onChanged{};
};

class DiscountSection : public QWidget {
 public:
  explicit DiscountSection(DiscountSectionOptions options, QWidget* parent = nullptr);

  // New values from the caller (a record loaded later); not reported back.
  void setValues(const DiscountValues& values);
  // The caller's price changed: amounts and previews follow.
  void setPriceText(const QString& priceText);
  [[nodiscard]] const DiscountValues& values() const { return m_values; }
  // Checks both values; a failing one brings its tab to the front with the error.
  bool validate();

  [[nodiscard]] int activeTab() const { return m_tab; }
  void setActiveTab(int tab);
  [[nodiscard]] bool isExpanded() const { return m_expanded; }
  [[nodiscard]] QPushButton* header() const { return m_header; }
  [[nodiscard]] CustomTextField* input() const { return m_input; }
  [[nodiscard]] QLabel* badges() const { return m_badges; }
  [[nodiscard]] QLabel* summary() const { return m_summary; }
  [[nodiscard]] QLabel* pill() const { return m_pill; }
  [[nodiscard]] QPushButton* typeChip(const QString& type) const;
  [[nodiscard]] QPushButton* tabButton(int tab) const;

 private:
  void refresh();
  void changed();
  [[nodiscard]] QString& tabText();
  [[nodiscard]] QString& tabType();

  DiscountSectionOptions m_options;
  DiscountValues m_values;
  int m_tab = 0;
  bool m_expanded = false;
  bool m_syncing = false;
  QPushButton* m_header = nullptr;
  QLabel* m_badges = nullptr;
  QLabel* m_summary = nullptr;
  QPushButton* m_clearAll = nullptr;
  QWidget* m_body = nullptr;
  QPushButton* m_tabs[2] = {nullptr, nullptr};
  QPushButton* m_copy = nullptr;
  QLabel* m_typeTitle = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_fixed = nullptr;
  QPushButton* m_percent = nullptr;
  CustomTextField* m_input = nullptr;
  QLabel* m_info = nullptr;
  QWidget* m_preview = nullptr;
  QLabel* m_previewText = nullptr;
  QLabel* m_pill = nullptr;
};
