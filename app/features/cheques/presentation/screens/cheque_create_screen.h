#pragma once

// A direct cheque ("/cheques/create"): received from a customer or issued to
// a supplier, each picked by a search on the back end (every party reachable),
// with its number, bank, branch, amount, maturity day and remarks. Fields are
// checked on save; a saved cheque closes the form.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class AsyncView;
class CustomTextField;
class QLabel;
class QPushButton;
class SearchPickerBase;

class ChequeCreateScreen : public QWidget {
  Q_OBJECT

 public:
  ChequeCreateScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~ChequeCreateScreen() override;

  [[nodiscard]] QPushButton* typeSegment(int index) const { return m_types[index]; }
  [[nodiscard]] SearchPickerBase* customerPicker() const { return m_customers; }
  [[nodiscard]] SearchPickerBase* supplierPicker() const { return m_suppliers; }
  [[nodiscard]] QString partyLabel() const;
  [[nodiscard]] QString partyText() const;  // the chosen name, or the hint
  [[nodiscard]] QString partyError() const;
  [[nodiscard]] CustomTextField* numberField() const { return m_number; }
  [[nodiscard]] CustomTextField* bankField() const { return m_bank; }
  [[nodiscard]] CustomTextField* branchField() const { return m_branch; }
  [[nodiscard]] CustomTextField* amountField() const { return m_amount; }
  [[nodiscard]] CustomTextField* remarksField() const { return m_remarks; }
  [[nodiscard]] QPushButton* dateButton() const { return m_date; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] QString chequeType() const { return m_type; }
  [[nodiscard]] QDateTime maturity() const { return m_maturity; }

  void setType(const QString& type);
  void setMaturityDay(const QDate& day);
  void save();

  // An amount's fault, or none: "Amount required", "Invalid amount value".
  [[nodiscard]] static std::optional<QString> amountFault(const QString& text);

 private:
  static QCoro::Task<> submit(QPointer<ChequeCreateScreen> self);
  static QCoro::Task<> pickDay(QPointer<ChequeCreateScreen> self);
  void choose(const QString& id, const QString& name);
  void renderParty();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  QString m_type = QStringLiteral("RECEIVED");
  std::optional<QString> m_partyId;
  QString m_partyName;
  bool m_partyMissing = false;
  QDateTime m_maturity;
  QPushButton* m_types[2] = {nullptr, nullptr};
  QLabel* m_partyLabel = nullptr;
  QLabel* m_partyChosen = nullptr;
  QLabel* m_partyErrorLabel = nullptr;
  SearchPickerBase* m_customers = nullptr;
  SearchPickerBase* m_suppliers = nullptr;
  CustomTextField* m_number = nullptr;
  CustomTextField* m_bank = nullptr;
  CustomTextField* m_branch = nullptr;
  CustomTextField* m_amount = nullptr;
  CustomTextField* m_remarks = nullptr;
  QPushButton* m_date = nullptr;
  AppButton* m_save = nullptr;
  AsyncView* m_body = nullptr;
};
