#pragma once

// The booking's money card. A hotel stay whose invoice is loaded shows its
// folio ("Hotel Booking Folio"): the number and payment status, the grand
// total, the amount paid and the balance, with "View Folio" and "Add
// Services". Otherwise ("Linked Billing Actions", or the folio heading for a
// stay) the documents linked to the booking, each opening its page, and
// "Invoice" and "Quotation", which start a new one from the booking. The linked
// invoice is read again when the booking's id or its invoice change; a failed
// read keeps what was shown. A hotel stay shows no card without the billing
// switch and the "hotel_view_folio" right.

#include "features/bookings/data/models/booking_model.h"
#include "features/invoices/data/models/invoice_model.h"

#include "core/providers/provider.h"
#include "core/widgets/card.h"

#include <QCoroTask>
#include <QPointer>

#include <any>
#include <optional>

class AppButton;
class AppRouter;
class QLabel;
class QVBoxLayout;

class BookingBillingCard : public Card {
 public:
  BookingBillingCard(ProviderContainer& container, AppRouter& router, bool isDark, QWidget* parent = nullptr);
  ~BookingBillingCard() override;

  void setBooking(const BookingModel& booking);
  // Whether the card is drawn for the booking.
  [[nodiscard]] bool isShown() const;

  [[nodiscard]] bool isLoadingInvoice() const { return m_loading; }
  [[nodiscard]] const std::optional<InvoiceModel>& linkedInvoice() const { return m_invoice; }
  // "folio", "documents" or "loading".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QLabel* statusBadge() const { return m_badge; }
  [[nodiscard]] QLabel* balanceValue() const { return m_balance; }
  [[nodiscard]] AppButton* invoiceButton() const { return m_invoiceButton; }
  [[nodiscard]] AppButton* quotationButton() const { return m_quotationButton; }
  [[nodiscard]] const QList<QWidget*>& documentTiles() const { return m_tiles; }

  // The colour of a balance.
  [[nodiscard]] static QColor balanceColor(double balance);

 private:
  static QCoro::Task<> loadInvoice(QPointer<BookingBillingCard> self);
  static QCoro::Task<> openAndReload(QPointer<BookingBillingCard> self, QString path, std::any extra);
  void render();
  void startDocument(const QString& route);
  [[nodiscard]] QString currencyCode() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  std::optional<BookingModel> m_booking;
  std::optional<InvoiceModel> m_invoice;
  bool m_loading = false;
  int m_request = 0;
  QString m_shown;
  QLabel* m_heading = nullptr;
  QWidget* m_body = nullptr;
  QLabel* m_badge = nullptr;
  QLabel* m_balance = nullptr;
  AppButton* m_invoiceButton = nullptr;
  AppButton* m_quotationButton = nullptr;
  QList<QWidget*> m_tiles;
};
