#pragma once

// One opened report: its title and description, the filter bar, the note that
// exports hold every matching record, then the page under the applied filters
// (a ring while it loads, "Could not load data" with "Try again", or the
// summary and the rows with the pager), and the export buttons: beside or
// under the search, or, in the phone form (below 700 pixels of the
// workspace's width), in a bar along the bottom. An export saves the whole
// filtered result through the system's save dialog.

#include "features/reports/domain/entities/report_entities.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppRouter;
class ProgressRing;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ReportDataView;
class ReportExportActions;
class ReportFilters;
class ReportMessage;
class ReportSummary;

class ReportWorkspace : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPhoneWidth = 700;

  ReportWorkspace(ProviderContainer& container, AppRouter& router, ReportDefinition report, bool isDark,
                  QWidget* parent = nullptr);
  ~ReportWorkspace() override;

  [[nodiscard]] const ReportDefinition& report() const { return m_report; }
  [[nodiscard]] bool isPhoneForm() const { return m_phone; }
  // "initial", "loading", "error" or "page".
  [[nodiscard]] QString shownResult() const;
  [[nodiscard]] ReportFilters* filters() const { return m_filters; }
  [[nodiscard]] ReportSummary* summary() const { return m_summary; }
  [[nodiscard]] ReportDataView* dataView() const { return m_data; }
  [[nodiscard]] ReportMessage* errorMessage() const { return m_error; }
  // The buttons in the filter bar and in the phone form's bottom bar (none
  // without either export right).
  [[nodiscard]] ReportExportActions* barActions() const { return m_barActions; }
  [[nodiscard]] ReportExportActions* bottomActions() const { return m_bottomActions; }
  [[nodiscard]] QWidget* bottomBar() const { return m_bottomBar; }
  [[nodiscard]] std::optional<QString> exporting() const { return m_exporting; }

  // The page calls: a new load of the holder (filters, page).
  void loadPage(int page);
  // "pdf" or "excel"; nothing while a load or an export runs.
  void exportAs(const QString& format);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static QCoro::Task<> runExport(QPointer<ReportWorkspace> self, QString format);
  void render();
  void applyForm();
  [[nodiscard]] QString currencyCode() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  ReportDefinition m_report;
  bool m_dark;
  bool m_phone = false;
  bool m_started = false;
  bool m_pdfAllowed = false;
  bool m_excelAllowed = false;
  std::optional<QString> m_exporting;
  Subscription m_detail;
  Subscription m_business;
  QVBoxLayout* m_page = nullptr;
  ReportFilters* m_filters = nullptr;
  ReportExportActions* m_barActions = nullptr;
  ReportExportActions* m_bottomActions = nullptr;
  QWidget* m_bottomBar = nullptr;
  QWidget* m_pageFrame = nullptr;
  QScrollArea* m_scroll = nullptr;
  ProgressRing* m_loading = nullptr;
  ReportMessage* m_error = nullptr;
  QWidget* m_result = nullptr;
  ReportSummary* m_summary = nullptr;
  ReportDataView* m_data = nullptr;
};
