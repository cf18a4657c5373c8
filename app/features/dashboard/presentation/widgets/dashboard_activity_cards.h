#pragma once

// The home page's activity cards over records that later features bring: the
// maturing-cheques alert, the recent invoices and quotations, the upcoming
// appointments and bookings. Each card only lays out the rows it is given (see
// dashboard_activity for their texts) and sends no request; its links go
// through the router. The feature that brings a record maps it into the rows
// and places the card.

#include "features/dashboard/domain/dashboard_activity.h"
#include "features/dashboard/presentation/widgets/dashboard_cards.h"

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QString>

#include <optional>

class AppRouter;

namespace dashboardui {

// The countdown's colour: amber when the start is less than an hour ahead (or
// past), else blue for appointments and violet for bookings.
[[nodiscard]] QColor countdownColor(bool startsSoon, bool booking);

}  // namespace dashboardui

// "CHEQUES MATURING TODAY": how many cheques mature today and their total, with
// "Review" opening the register over the page. Absent (hidden, taking no space)
// without the "cheques" permission, before the register's summary has arrived,
// and when no cheque matures today.
class ChequeMaturityAlertCard : public QFrame {
 public:
  ChequeMaturityAlertCard(AppRouter& router, bool chequesAllowed,
                          const std::optional<ChequeMaturitySummaryRow>& summary, bool isDark,
                          QWidget* parent = nullptr);
  [[nodiscard]] static bool shows(bool chequesAllowed, const std::optional<ChequeMaturitySummaryRow>& summary);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
};

// The first five documents as the reply listed them: number and client, total
// and issue date, the status chip; a row opens the document, "View All" the
// documents hub on its tab.
class RecentInvoicesCard : public dashboardui::Card {
 public:
  RecentInvoicesCard(AppRouter& router, const QList<RecentDocumentRow>& invoices, const QString& currencySymbol,
                     bool isDark, QWidget* parent = nullptr);
};

class RecentQuotationsCard : public dashboardui::Card {
 public:
  RecentQuotationsCard(AppRouter& router, const QList<RecentDocumentRow>& quotations, const QString& currencySymbol,
                       bool isDark, QWidget* parent = nullptr);
};

// The four next starts, earliest first: the time, a bar and a chip in the
// countdown's colour, the title over the person. The countdowns are worked out
// from `now` when the card is built. Rows open nothing; the header's button
// opens the full list.
class UpcomingAppointmentsCard : public dashboardui::Card {
 public:
  UpcomingAppointmentsCard(AppRouter& router, const QList<UpcomingAppointmentRow>& appointments, bool isDark,
                           const QDateTime& now = QDateTime::currentDateTime(), QWidget* parent = nullptr);
};

class UpcomingBookingsCard : public dashboardui::Card {
 public:
  UpcomingBookingsCard(AppRouter& router, const QList<UpcomingBookingRow>& bookings, bool isDark,
                       const QDateTime& now = QDateTime::currentDateTime(), QWidget* parent = nullptr);
};
