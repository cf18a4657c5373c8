#pragma once

// One report ("/reports/view/:reportKey", "Report details"): without the reports
// permission or module a message; else the catalogue is looked up for the key
// (a ring while it loads, "Could not load report" with "Try again") and the
// report's workspace shows, or "Report unavailable" for a key the catalogue
// lacks or a report whose permission the user lacks.

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

class AppRouter;
class QStackedWidget;
class ReportMessage;
class ReportWorkspace;

class ReportDetailScreen : public QWidget {
  Q_OBJECT

 public:
  ReportDetailScreen(ProviderContainer& container, AppRouter& router, QString reportKey, QWidget* parent = nullptr);
  ~ReportDetailScreen() override;

  [[nodiscard]] const QString& reportKey() const { return m_key; }
  // "denied", "loading", "failed", "unavailable" or "workspace".
  [[nodiscard]] QString shownBody() const { return m_shown; }
  [[nodiscard]] ReportMessage* message() const { return m_message; }
  [[nodiscard]] ReportWorkspace* workspace() const { return m_workspace; }

 private:
  void render();
  void showMessage(const QString& shown, const QString& title, const QString& text, bool retry);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_key;
  bool m_dark = false;
  QString m_shown;
  Subscription m_catalog;
  Subscription m_session;
  Subscription m_business;
  QStackedWidget* m_pages = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_messagePage = nullptr;
  ReportMessage* m_message = nullptr;
  ReportWorkspace* m_workspace = nullptr;
};
