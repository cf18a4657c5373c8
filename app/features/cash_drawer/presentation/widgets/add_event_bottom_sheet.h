#pragma once

// The sheet that records a cash movement of the drawer: a safe drop, a cash out
// or expense (with its expense category), or a float top-up; its amount and
// reason. The movement is handed to the owner's onSubmit; the sheet closes itself
// once it was recorded and stays open with its inputs otherwise.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class AppButton;
class QComboBox;
class QLabel;
class QShowEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class AddEventBottomSheet : public SurfacePanel {
 public:
  // Records the movement: type, amount, reason, category; true when recorded.
  using OnSubmit = std::function<QCoro::Task<bool>(QString type, double amount, QString reason, QString category)>;

  AddEventBottomSheet(QString currencySymbol, OnSubmit onSubmit, bool isDark);

  // Opens the sheet; completes when it closes (true when a movement was recorded).
  static QCoro::Task<bool> show(QWidget* context, QString currencySymbol, OnSubmit onSubmit);

  // "safe_drop", "misc", "float_topup" and their labels, in the order offered.
  [[nodiscard]] static const QStringList& types();
  [[nodiscard]] static QString typeLabel(const QString& type);
  [[nodiscard]] static const QStringList& categories();

  [[nodiscard]] QComboBox* typeList() const { return m_type; }
  [[nodiscard]] QComboBox* categoryList() const { return m_category; }
  [[nodiscard]] QWidget* categoryBlock() const { return m_categoryBlock; }
  [[nodiscard]] QLineEdit* amountField() const { return m_amount; }
  [[nodiscard]] QPlainTextEdit* reasonField() const { return m_reason; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }
  [[nodiscard]] bool isSubmitting() const { return m_submitting; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> submit(QPointer<AddEventBottomSheet> self);
  void render();

  QString m_symbol;
  OnSubmit m_onSubmit;
  bool m_dark;
  bool m_submitting = false;
  QString m_selectedType = QStringLiteral("safe_drop");
  QString m_selectedCategory = QStringLiteral("Other");
  QComboBox* m_type = nullptr;
  QComboBox* m_category = nullptr;
  QWidget* m_categoryBlock = nullptr;
  QLineEdit* m_amount = nullptr;
  QPlainTextEdit* m_reason = nullptr;
  AppButton* m_save = nullptr;
  QPushButton* m_close = nullptr;
};
