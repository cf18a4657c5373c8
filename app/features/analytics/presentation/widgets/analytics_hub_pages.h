#pragma once

// What the finance hub hands its tabs, and where the analytics outer tab's
// inner pages (financials, leaderboards, quotations, employee data) come from:
// one factory (a test may put its own in place). Without a factory the hub
// shows no analytics tab at all.

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

#include <functional>

class AppRouter;
class ProviderContainer;

// The hub's filters as every tab gets them, resolved once per change; an unset
// filter is an empty text.
struct AnalyticsTabInputs {
  bool isDark = false;
  QString currencySymbol = QStringLiteral("Rs.");
  QString dateFrom;  // "yyyy-MM-dd" or empty
  QString dateTo;
  QString customerId;
  QString employeeId;
  QString periodKey;

  // The filters a tab reloads for: dates, customer, employee and period.
  [[nodiscard]] bool sameFilters(const AnalyticsTabInputs& other) const {
    return dateFrom == other.dateFrom && dateTo == other.dateTo && customerId == other.customerId &&
           employeeId == other.employeeId && periodKey == other.periodKey;
  }
  // The filters a document list loads for: dates, customer and employee.
  [[nodiscard]] bool sameListFilters(const AnalyticsTabInputs& other) const {
    return dateFrom == other.dateFrom && dateTo == other.dateTo && customerId == other.customerId &&
           employeeId == other.employeeId;
  }
  friend bool operator==(const AnalyticsTabInputs&, const AnalyticsTabInputs&) = default;
};

// A tab of the hub: it takes each new set of inputs and compares it with the last.
class AnalyticsTabPage : public QWidget {
 public:
  using QWidget::QWidget;
  virtual void setInputs(const AnalyticsTabInputs& inputs) = 0;
};

enum class AnalyticsInnerTab { financials, leaderboards, quotations, employeeData };

struct AnalyticsHubPageContext {
  ProviderContainer& container;
  AppRouter& router;
  // The employee data tab narrows the hub to one employee (id and name).
  std::function<void(const QString& id, const QString& name)> onEmployeeChosen;
};

struct AnalyticsHubPages {
  // One inner page; none leaves the analytics tab out.
  std::function<AnalyticsTabPage*(AnalyticsInnerTab tab, const AnalyticsHubPageContext& context)> make;
};

// The financials, leaderboards, quotations and employee data pages.
extern const Provider<AnalyticsHubPages> analyticsHubPagesProvider;
