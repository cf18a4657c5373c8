#pragma once

// The payment part of the invoice form: the status and, for a paid or partly
// paid invoice, the method, the cash source for cash, the deposit account for
// bank, card and LankaQR payments, the paid date and the cheque details; it
// warns before a cheque is taken from a customer with bounced cheques. The card
// keeps no values of its own: it shows what the page passes and reports every
// choice back.

#include "core/providers/provider.h"

#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

struct PaymentInfoValues {
  QString paymentStatus = QStringLiteral("unpaid");
  QString paymentMethod = QStringLiteral("Cash");
  QString cashSource = QStringLiteral("TILL");
  std::optional<QString> bankAccountId;
  QString chequeNumber;
  std::optional<QDateTime> chequeDate;
  QString chequeStatus = QStringLiteral("PENDING");
  std::optional<QDateTime> paidDate;
  std::optional<QString> invoiceId;
  int bouncedCheques = 0;
  QString customerName;
};

struct PaymentInfoActions {
  std::function<void(const QString&)> onStatus;
  std::function<void(const QString&)> onMethod;
  std::function<void(const QString&)> onCashSource;
  std::function<void(const QString&)> onBankAccount;
  std::function<void(const QString&)> onChequeNumber;
  std::function<void()> onPickChequeDate;
  std::function<void(const QString&)> onChequeStatus;
  std::function<void()> onPickPaidDate;
  std::function<void()> onResetPaidDate;
};

class PaymentInfoCard : public QFrame {
  Q_OBJECT

 public:
  PaymentInfoCard(ProviderContainer& container, PaymentInfoActions actions, QWidget* parent = nullptr);
  ~PaymentInfoCard() override;

  void setValues(const PaymentInfoValues& values);
  [[nodiscard]] const PaymentInfoValues& values() const { return m_values; }

  // The methods offered, in order.
  [[nodiscard]] QStringList offeredMethods() const;
  // The method chosen in the list: a cheque for a customer with bounced cheques
  // asks first.
  void handleMethodChange(const QString& method);

  [[nodiscard]] QComboBox* statusBox() const { return m_status; }
  [[nodiscard]] QComboBox* methodBox() const { return m_method; }
  [[nodiscard]] QComboBox* bankBox() const { return m_bank; }
  [[nodiscard]] QPushButton* tillButton() const { return m_till; }
  [[nodiscard]] QPushButton* safeButton() const { return m_safe; }
  [[nodiscard]] QLineEdit* chequeNumberField() const { return m_chequeNumber; }
  [[nodiscard]] QPushButton* pickChequeDateButton() const { return m_pickChequeDate; }
  [[nodiscard]] QComboBox* chequeStatusBox() const { return m_chequeStatus; }
  [[nodiscard]] QPushButton* setPaidDateButton() const { return m_setPaid; }
  [[nodiscard]] QPushButton* resetPaidDateButton() const { return m_resetPaid; }
  [[nodiscard]] QLabel* bankStateText() const { return m_bankState; }

  // The status as the card reads it ("partial" is partly paid, anything else
  // not known is unpaid).
  [[nodiscard]] static QString readStatus(const QString& status);

 private:
  static QCoro::Task<> warnThenChoose(QPointer<PaymentInfoCard> self, QString method);
  void rebuild();
  void scheduleRebuild();
  void addBankSection(QVBoxLayout* col);
  // "View Cheque Details" once the invoice's cheque is found, else nothing.
  QPushButton* viewChequeButton(const QString& invoiceId);

  ProviderContainer& m_container;
  PaymentInfoActions m_actions;
  PaymentInfoValues m_values;
  bool m_dark = false;
  bool m_rebuildPending = false;
  Subscription m_banks;
  Subscription m_features;
  Subscription m_cheque;  // the invoice's cheque while an existing cheque invoice shows
  QString m_chequeFor;    // the invoice id m_cheque watches
  QWidget* m_content = nullptr;
  QVBoxLayout* m_outer = nullptr;
  QComboBox* m_status = nullptr;
  QComboBox* m_method = nullptr;
  QComboBox* m_bank = nullptr;
  QLabel* m_bankState = nullptr;
  QPushButton* m_till = nullptr;
  QPushButton* m_safe = nullptr;
  QLineEdit* m_chequeNumber = nullptr;
  QPushButton* m_pickChequeDate = nullptr;
  QComboBox* m_chequeStatus = nullptr;
  QPushButton* m_viewCheque = nullptr;
  QPushButton* m_setPaid = nullptr;
  QPushButton* m_resetPaid = nullptr;
};
