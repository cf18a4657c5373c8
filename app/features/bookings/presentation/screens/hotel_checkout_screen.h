#pragma once

// The close of a stay in progress at "/bookings/:id/checkout": the stay, its
// bill (the linked invoice, read from the back end) with the total, the paid
// and the outstanding amounts, the guest and the remarks. Check-out waits
// until a bill is held that owes nothing: while the first read runs, after a
// failed one (the error with "Retry") and while a balance is owed the button
// stays disabled; "Settle Invoice" and "Add Services" open the invoice and read
// the bill again on return. A stay without a linked bill checks out at once.
// The success dialog has only "OK", which closes the page with true. Opened by
// its address alone the page reads the booking first.

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/presentation/widgets/hotel_desk_page.h"
#include "features/invoices/data/models/invoice_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class AppButton;
class AppRouter;
class Card;
class CustomTextField;
class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class HotelCheckoutScreen : public HotelDeskPage {
  Q_OBJECT

 public:
  HotelCheckoutScreen(ProviderContainer& container, AppRouter& router, QString id, std::optional<BookingModel> booking,
                      QWidget* parent = nullptr);
  ~HotelCheckoutScreen() override;

  // The bill card: "loading", "error", "none", "owing", "settled".
  [[nodiscard]] QString shownBill() const { return m_billShown; }
  [[nodiscard]] const std::optional<InvoiceModel>& invoice() const { return m_invoice; }
  [[nodiscard]] AppButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] QPushButton* billRetry() const { return m_retry; }
  [[nodiscard]] AppButton* settleButton() const { return m_settle; }
  [[nodiscard]] QLabel* balanceLabel() const { return m_balance; }
  [[nodiscard]] QLabel* billMessage() const { return m_message; }
  [[nodiscard]] QLabel* guestId() const { return m_guestId; }
  [[nodiscard]] CustomTextField* remarksField() const { return m_remarks; }
  // Whether check-out may be sent now.
  [[nodiscard]] bool mayCheckOut() const;

  void fetchInvoice();
  void submit();

 protected:
  QList<QWidget*> buildCards(QWidget* columns) override;
  void built() override;

 private:
  static QCoro::Task<> invoiceTask(QPointer<HotelCheckoutScreen> self);
  static QCoro::Task<> openTask(QPointer<HotelCheckoutScreen> self, QString path, std::any extra);
  static QCoro::Task<> submitTask(QPointer<HotelCheckoutScreen> self);

  void showBill();
  void showGuest();
  [[nodiscard]] QString money(double amount) const;

  std::optional<InvoiceModel> m_invoice;
  std::optional<QString> m_billError;
  bool m_billLoading = false;
  bool m_submitting = false;
  QString m_billShown = QStringLiteral("none");
  Subscription m_customers;
  QLabel* m_guestNameRow = nullptr;
  Card* m_billCard = nullptr;
  QVBoxLayout* m_billCol = nullptr;
  QLabel* m_balance = nullptr;
  QLabel* m_message = nullptr;
  QPushButton* m_retry = nullptr;
  AppButton* m_settle = nullptr;
  QLabel* m_guestName = nullptr;
  QLabel* m_guestNationality = nullptr;
  QLabel* m_guestId = nullptr;
  Card* m_vip = nullptr;
  QVBoxLayout* m_vipCol = nullptr;
  CustomTextField* m_remarks = nullptr;
  AppButton* m_confirm = nullptr;
};
