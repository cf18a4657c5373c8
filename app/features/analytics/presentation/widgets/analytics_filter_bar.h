#pragma once

// The row of filters above the finance hub's content, scrolling sideways (the
// wheel too): the customer chip (it opens the customer picker), the ten period
// chips, the custom range chip (it opens the range calendar) and "Clear All",
// which shows unless the period is "this_week" with no customer and no
// employee. It holds no filter: the hub passes the values in, hears every change
// through the actions and builds the bar again.

#include "features/customers/data/models/customer_model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AppDateRangeChip;
class AppDropdownTriggerChip;
class Clock;
class QAbstractButton;
class QPushButton;

struct AnalyticsFilterBarOptions {
  AnalyticsFilterBarOptions() {}
  bool isDark = false;
  QList<CustomerModel> customers;
  std::optional<QString> customerId;
  std::function<void(std::optional<QString>)> onCustomer;
  QString period = QStringLiteral("this_week");
  std::function<void(const QString&)> onPeriod;
  std::optional<std::pair<QDate, QDate>> customRange;
  std::function<void(const QDate&, const QDate&)> onCustomRange;
  std::optional<QString> employeeId;
  std::function<void()> onClearAll;
  std::shared_ptr<Clock> clock;  // the customer picker's search pause
};
static_assert(!std::is_aggregate_v<AnalyticsFilterBarOptions>);

class AnalyticsFilterBar : public QWidget {
 public:
  explicit AnalyticsFilterBar(AnalyticsFilterBarOptions options, QWidget* parent = nullptr);

  // The customer chip's label: "All Customers", the chosen customer's name
  // ("Filtered" without one), "All Customers" for an id not in the list.
  [[nodiscard]] static QString customerLabel(const QList<CustomerModel>& customers,
                                             const std::optional<QString>& customerId);
  // The custom chip's label: "Custom Date", or the range as "MMM d - MMM d".
  [[nodiscard]] static QString customLabel(const QString& period, const std::optional<std::pair<QDate, QDate>>& range);

  [[nodiscard]] AppDropdownTriggerChip* customerChip() const { return m_customer; }
  [[nodiscard]] QAbstractButton* periodChip(const QString& key) const;
  [[nodiscard]] AppDateRangeChip* customChip() const { return m_custom; }
  // None while it is not shown.
  [[nodiscard]] QPushButton* clearAllButton() const { return m_clearAll; }

 private:
  AnalyticsFilterBarOptions m_options;
  AppDropdownTriggerChip* m_customer;
  AppDateRangeChip* m_custom;
  QPushButton* m_clearAll = nullptr;
};

class ProviderContainer;

// The banner under the filter bar while the hub shows one employee's figures:
// "Filtered by employee: " and the name (the signed-in user's own with " (You)",
// else the employee list's for an owner or administrator, else "Selected
// Employee"), and a button that lets the filter go.
class AnalyticsEmployeeFilterIndicator : public QWidget {
 public:
  AnalyticsEmployeeFilterIndicator(ProviderContainer& container, bool isDark, QString employeeId,
                                   std::function<void()> onClear, QWidget* parent = nullptr);
  ~AnalyticsEmployeeFilterIndicator() override;

  [[nodiscard]] QString text() const;
  [[nodiscard]] QPushButton* clearButton() const { return m_clear; }

 private:
  void render();

  ProviderContainer& m_container;
  bool m_dark;
  QString m_employeeId;
  struct Watch;
  std::unique_ptr<Watch> m_watch;
  class QLabel* m_text;
  QPushButton* m_clear;
};
