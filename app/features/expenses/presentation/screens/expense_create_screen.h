#pragma once

// Logs a new expense or edits one: the branch (for multi-branch businesses;
// fixed for a branch-locked employee), what it was for, category and amount,
// the day and the payment method, for cash the till or the safe, for card and
// bank transfer the paying account, and notes. Opened for edit by an id alone
// (the global search), it loads the stored expense first and can neither be
// edited nor saved before it is in. An edit keeps the record's branch and
// paying account (an archived account stays chosen).

#include "features/expenses/data/models/expense_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppFilterChip;
class AppRouter;
class AsyncView;
class CustomTextField;
class QLabel;
class QPushButton;
class QVBoxLayout;
template <class T>
class CustomDropdownField;

class ExpenseCreateScreen : public QWidget {
  Q_OBJECT

 public:
  ExpenseCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> id,
                      std::optional<ExpenseModel> expense, QWidget* parent = nullptr);
  ~ExpenseCreateScreen() override;

  [[nodiscard]] bool isEditMode() const { return m_id.has_value(); }
  // "loading", "error" or "form".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] CustomTextField* titleField() const { return m_title; }
  [[nodiscard]] CustomTextField* amountField() const { return m_amount; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] CustomDropdownField<QString>* categoryField() const { return m_category; }
  [[nodiscard]] CustomDropdownField<QString>* methodField() const { return m_method; }
  [[nodiscard]] CustomDropdownField<QString>* branchField() const { return m_branch; }
  [[nodiscard]] CustomDropdownField<QString>* bankField() const { return m_bank; }
  [[nodiscard]] QLabel* bankNotice() const { return m_bankNotice; }
  [[nodiscard]] AppFilterChip* tillChoice() const { return m_till; }
  [[nodiscard]] AppFilterChip* safeChoice() const { return m_safe; }
  [[nodiscard]] QPushButton* dateButton() const { return m_dateButton; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QString errorBoxText() const;
  [[nodiscard]] QString dateText() const;
  [[nodiscard]] const std::optional<QString>& chosenBranch() const { return m_branchId; }
  [[nodiscard]] const std::optional<QString>& chosenBank() const { return m_bankId; }

  void submitForm();
  // The picked day (00:00 Sri Lanka time) replaces the expense date.
  void pickDay(QDate day);

 private:
  static QCoro::Task<> loadById(QPointer<ExpenseCreateScreen> self, QString id);
  static QCoro::Task<> save(QPointer<ExpenseCreateScreen> self);
  static QCoro::Task<> openCalendar(QPointer<ExpenseCreateScreen> self);

  void buildForm();
  void fill(const ExpenseModel& expense);
  void rebuildBranch();
  void rebuildPayment();
  void render();

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_id;
  std::optional<ExpenseModel> m_record;
  bool m_dark = false;
  bool m_ready = false;
  bool m_saving = false;
  QString m_saveError;

  QString m_categoryValue = QStringLiteral("Other");
  QString m_methodValue = QStringLiteral("Cash");
  QString m_cashSource = QStringLiteral("TILL");
  std::optional<QString> m_bankId;
  std::optional<QString> m_branchId;
  QDateTime m_date;

  AsyncView* m_body = nullptr;
  QWidget* m_branchBox = nullptr;
  QVBoxLayout* m_branchLayout = nullptr;
  QWidget* m_paymentBox = nullptr;
  QVBoxLayout* m_paymentLayout = nullptr;
  CustomTextField* m_title = nullptr;
  CustomTextField* m_amount = nullptr;
  CustomTextField* m_notes = nullptr;
  CustomDropdownField<QString>* m_category = nullptr;
  CustomDropdownField<QString>* m_method = nullptr;
  CustomDropdownField<QString>* m_branch = nullptr;
  CustomDropdownField<QString>* m_bank = nullptr;
  QLabel* m_bankNotice = nullptr;
  AppFilterChip* m_till = nullptr;
  AppFilterChip* m_safe = nullptr;
  QPushButton* m_dateButton = nullptr;
  QWidget* m_errorBox = nullptr;
  QLabel* m_errorText = nullptr;
  AppButton* m_save = nullptr;
  QWidget* m_busy = nullptr;

  Subscription m_expenses;
  Subscription m_banks;
  Subscription m_locations;
  Subscription m_branchContext;
};
