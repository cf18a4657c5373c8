#pragma once

// The repairs list report sheet: the filters of the shared repair list that
// choose its jobs (or "No filters active. All repair jobs will be exported."),
// "Print / Preview" and "Share PDF". Each action fetches the first 1000
// matching jobs afresh, builds the report and prints it (print job "Repairs
// Report") or shares it as "Repairs_Report_<date>.pdf" from the app's temporary
// folder; the sheet is covered while it works. Failures end in error toasts.

#include "core/widgets/panel_parts.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class ProviderContainer;
class QLabel;
class QPushButton;

class RepairExportSheet : public SurfacePanel {
  Q_OBJECT

 public:
  RepairExportSheet(ProviderContainer& container, bool isDark, QWidget* parent = nullptr);
  ~RepairExportSheet() override;

  // Opens the sheet over the page; completes when it closes.
  static QCoro::Task<> show(QWidget* page, ProviderContainer& container, bool isDark);

  // The filter chips' texts ("Search query: \"abc\"", "Status: IN_PROGRESS", ...),
  // none while no filter is set.
  [[nodiscard]] QStringList chipTexts() const { return m_chipTexts; }
  [[nodiscard]] QString infoText() const;
  [[nodiscard]] QPushButton* printButton() const { return m_print; }
  [[nodiscard]] QPushButton* shareButton() const { return m_share; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }
  [[nodiscard]] bool isBusy() const { return m_busy; }
  [[nodiscard]] QString busyMessage() const;

  // The sheet's chips of the list's filters, in order.
  [[nodiscard]] static QStringList chipTextsOf(const QString& searchQuery, const QString& statusFilter,
                                               const QString& paymentStatusFilter, const QString& dateFrom,
                                               const QString& dateTo);
  // "Repairs_Report_" + the date as "yyyy_MM_dd" + ".pdf".
  [[nodiscard]] static QString fileNameFor(const QDate& date);

  // The report's bytes for the list's filters now; none after a failure (told in a toast).
  static QCoro::Task<std::optional<QByteArray>> generateReportPdf(QPointer<RepairExportSheet> self);
  static QCoro::Task<> printReport(QPointer<RepairExportSheet> self);
  static QCoro::Task<> shareReport(QPointer<RepairExportSheet> self);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setBusy(bool busy, const QString& message = QString());

  ProviderContainer& m_container;
  bool m_dark = false;
  bool m_busy = false;
  QStringList m_chipTexts;
  QLabel* m_info = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_share = nullptr;
  QPushButton* m_close = nullptr;
  QWidget* m_overlay = nullptr;
  QLabel* m_busyLabel = nullptr;
};
