#pragma once

// The sheet in which the owner exports the profit and loss statement the back
// end renders: the accounting basis, the report period (a preset or a custom
// range), then "Print / Preview" or "Share PDF". Every print or share fetches
// the PDF again; while it is fetched or written a veil with the step's text
// covers the sheet and both buttons are off. The shared file goes to the app's
// temporary folder as Financial_Report_<basis>_<yyyy_MM_dd>.pdf (the Sri Lanka
// date), replacing one of that name.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class AppButton;
class ProviderContainer;
class QLabel;
class QAbstractButton;
class QPushButton;
class QVBoxLayout;

struct FinancialReportSheetOptions {
  FinancialReportSheetOptions() {}
  bool isDark = false;
  QString basis = QStringLiteral("accrual");
  // A period key ("this_month") or a back-end period value ("thisMonth").
  QString period;
  QString dateFrom;  // "yyyy-MM-dd" or empty
  QString dateTo;
  // Today's Sri Lanka date for the file name; none: the server-corrected clock.
  std::function<QDate()> today;
};
static_assert(!std::is_aggregate_v<FinancialReportSheetOptions>);

class FinancialReportSheet : public SurfacePanel {
 public:
  FinancialReportSheet(ProviderContainer& container, FinancialReportSheetOptions options, QWidget* parent = nullptr);

  // Opens the sheet over `context` (65 % of the window's height) and completes
  // when it closes.
  static QCoro::Task<> open(QWidget* context, ProviderContainer& container, FinancialReportSheetOptions options);

  [[nodiscard]] const QString& basis() const { return m_basis; }
  [[nodiscard]] const QString& datePreset() const { return m_datePreset; }
  [[nodiscard]] std::optional<std::pair<QDate, QDate>> customRange() const { return m_range; }
  [[nodiscard]] bool isBusy() const { return m_busy; }
  [[nodiscard]] QString progressText() const;
  // "Jan 05, 2025 - Jan 31, 2025", or "Select Dates"; empty while the preset
  // is not custom.
  [[nodiscard]] QString rangeText() const;
  [[nodiscard]] QPushButton* printButton() const;
  [[nodiscard]] QPushButton* shareButton() const;
  [[nodiscard]] QAbstractButton* chip(const QString& key) const;
  [[nodiscard]] QPushButton* basisSegment(const QString& basis) const;
  [[nodiscard]] QPushButton* rangeRow() const { return m_rangeRow; }
  [[nodiscard]] QWidget* veil() const { return m_veil; }

  // The file name a share writes today ("Financial_Report_cash_2025_03_07.pdf").
  [[nodiscard]] QString fileName() const;
  // "Financial Report - " and the chip label of the preset.
  [[nodiscard]] QString subject() const;

  // The flows behind the buttons; each checks after every wait that the sheet
  // is still open.
  static QCoro::Task<> shareReport(QPointer<FinancialReportSheet> self);
  static QCoro::Task<> printReport(QPointer<FinancialReportSheet> self);
  static QCoro::Task<> selectCustomDateRange(QPointer<FinancialReportSheet> self);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The PDF's bytes, or none after a failure (already shown as a toast).
  static QCoro::Task<std::optional<QByteArray>> generateReportPdf(QPointer<FinancialReportSheet> self);
  void setBusy(bool busy, const QString& text = {});
  void choosePreset(const QString& key);
  void refresh();

  ProviderContainer& m_container;
  FinancialReportSheetOptions m_options;
  QString m_basis;
  QString m_datePreset;
  std::optional<std::pair<QDate, QDate>> m_range;
  bool m_busy = false;
  QWidget* m_chips = nullptr;
  QPushButton* m_rangeRow = nullptr;
  QLabel* m_rangeValue = nullptr;
  AppButton* m_print = nullptr;
  AppButton* m_share = nullptr;
  QWidget* m_veil = nullptr;
  QLabel* m_progress = nullptr;
  QList<QPushButton*> m_basisSegments;
};
