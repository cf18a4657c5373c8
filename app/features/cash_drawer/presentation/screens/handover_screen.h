#pragma once

// The outgoing cashier's page ("/cash-drawer/handover"): counts the drawer,
// splits the cash into a safe drop and a float for the next cashier, picks the
// incoming cashier and suspends the own shift. Amounts carry the business
// currency's symbol; drop and float must add up to the counted cash, to the cent.

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class CustomTextField;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class CustomDropdownFieldBase;
struct HandoverScreenTasks;

class HandoverScreen : public QWidget {
  Q_OBJECT

 public:
  HandoverScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~HandoverScreen() override;

  [[nodiscard]] CustomTextField* countedField() const { return m_counted; }
  [[nodiscard]] CustomTextField* dropField() const { return m_drop; }
  [[nodiscard]] CustomTextField* floatField() const { return m_float; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] CustomDropdownFieldBase* cashierPicker() const { return m_picker; }
  [[nodiscard]] AppButton* submitButton() const { return m_submit; }
  [[nodiscard]] QLabel* varianceLabel() const { return m_varianceText; }
  [[nodiscard]] QWidget* varianceLine() const { return m_variance; }
  [[nodiscard]] QLabel* expectedLabel() const { return m_expected; }
  [[nodiscard]] QLabel* shiftTitle() const { return m_shiftTitle; }
  [[nodiscard]] const std::optional<QString>& incomingUserId() const { return m_incomingUserId; }
  void chooseIncoming(const QString& employeeId);

  // "Suspend Shift & Handover".
  void submit();

 private:
  friend struct HandoverScreenTasks;

  void render();
  void renderEmployees();
  void countedEdited(const QString& text);
  void dropEdited(const QString& text);
  void floatEdited(const QString& text);
  [[nodiscard]] double expected() const;
  [[nodiscard]] double valueOf(const CustomTextField* field) const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  QString m_symbol;
  std::optional<QString> m_incomingUserId;
  Subscription m_drawer;
  Subscription m_employees;
  Subscription m_handover;
  QLabel* m_shiftTitle = nullptr;
  QLabel* m_expected = nullptr;
  CustomTextField* m_counted = nullptr;
  QWidget* m_variance = nullptr;
  QWidget* m_varianceIcon = nullptr;
  QLabel* m_varianceText = nullptr;
  CustomTextField* m_drop = nullptr;
  CustomTextField* m_float = nullptr;
  QWidget* m_cashierBox = nullptr;
  QVBoxLayout* m_cashierColumn = nullptr;
  QWidget* m_cashierState = nullptr;
  CustomDropdownFieldBase* m_picker = nullptr;
  CustomTextField* m_notes = nullptr;
  AppButton* m_submit = nullptr;
  QString m_employeesShown;
};
