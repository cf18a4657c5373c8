#pragma once

// The mobile-number confirmation before a document goes to a chat app: the
// customer's number proposed, typed characters limited to digits and "+" (a
// proposed text is kept as it is), and "Send WhatsApp" only once the number is
// an optional "+" and 5 to 15 digits.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CustomTextField;
class QPushButton;

// The entered number, trimmed, or none when cancelled.
QCoro::Task<std::optional<QString>> showPhoneInputDialog(QWidget* context, QString customerName, QString initialNumber,
                                                         bool whatsApp = true);

class PhoneInputDialog : public SurfacePanel {
 public:
  static const QString kExampleNumber;

  PhoneInputDialog(const QString& customerName, const QString& initialNumber, bool isDark);

  // The check of the trimmed text: its message, or none when it passes.
  [[nodiscard]] static std::optional<QString> validate(const QString& text);

  [[nodiscard]] CustomTextField* field() const { return m_field; }
  [[nodiscard]] QPushButton* sendButton() const { return m_send; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

 private:
  CustomTextField* m_field = nullptr;
  QPushButton* m_send = nullptr;
  QPushButton* m_cancel = nullptr;
};
