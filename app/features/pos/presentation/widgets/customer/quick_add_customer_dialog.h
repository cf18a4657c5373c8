#pragma once

// "Quick Add Customer": a name or a phone, "Save & Select" puts the new customer
// on the cart (QuickAddCustomerFlow saves it) and closes; "Cancel" closes without
// saving. An in-window dialog over the sale page or the picker sheet.

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

class CustomTextField;
class QLabel;
class QLineEdit;
class QPushButton;

class QuickAddCustomerDialog final : public SurfacePanel {
  Q_OBJECT

 public:
  QuickAddCustomerDialog(ProviderContainer& container, const QString& initialQuery, bool isDark,
                         QWidget* parent = nullptr);

  // Opens the dialog over the context's page, prefilled from `initialQuery`;
  // returns when it has closed.
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container, QString initialQuery);

  [[nodiscard]] QLineEdit* nameField() const;
  [[nodiscard]] QLineEdit* phoneField() const;
  [[nodiscard]] QPushButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] bool isSaving() const { return m_saving; }

  QCoro::Task<> handleSave();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setSaving(bool saving);
  void runDetachedSave();

  ProviderContainer& m_container;
  CustomTextField* m_name = nullptr;
  CustomTextField* m_phone = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_save = nullptr;
  bool m_saving = false;
};
