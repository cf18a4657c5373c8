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
#include "features/invoices/data/models/invoice_model.h"

#include "core/providers/provider.h"
#include "shared/widgets/record_detail_page.h"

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

class HotelCheckoutScreen : public RecordDetailPage {
  Q_OBJECT

 public:
  static constexpr int kTwoColumnWidth = 800;

  HotelCheckoutScreen(ProviderContainer& container, AppRouter& router, QString id, std::optional<BookingModel> booking,
                      QWidget* parent = nullptr);
  ~HotelCheckoutScreen() override;

  [[nodiscard]] const std::optional<BookingModel>& booking() const { return m_booking; }
  [[nodiscard]] QString shownBody() const;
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
  void render() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> loadBooking(QPointer<HotelCheckoutScreen> self);
  static QCoro::Task<> invoiceTask(QPointer<HotelCheckoutScreen> self);
  static QCoro::Task<> openTask(QPointer<HotelCheckoutScreen> self, QString path, std::any extra);
  static QCoro::Task<> submitTask(QPointer<HotelCheckoutScreen> self);

  void build();
  void placeCards();
  void showBill();
  void showGuest();
  [[nodiscard]] QString money(double amount) const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<BookingModel> m_booking;
  std::optional<InvoiceModel> m_invoice;
  std::optional<QString> m_billError;
  bool m_billLoading = false;
  bool m_submitting = false;
  QString m_billShown = QStringLiteral("none");
  bool m_dark = false;
  bool m_built = false;
  bool m_twoColumns = false;
  bool m_placed = false;
  Subscription m_customers;
  QBoxLayout* m_columns = nullptr;
  QBoxLayout* m_left = nullptr;
  QBoxLayout* m_right = nullptr;
  QList<QWidget*> m_order;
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
