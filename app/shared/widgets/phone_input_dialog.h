#pragma once

// The mobile-number confirmation before a link goes to the chat app or a text
// message: the customer's number proposed, typed characters limited to digits
// and "+" (a proposed text is kept as it is), and "Send WhatsApp" (or "Send
// SMS") only once the number is an optional "+" and 5 to 15 digits. The chat
// app's dialog is green ("Share via WhatsApp"), the text message's blue
// ("Share via SMS").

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

  PhoneInputDialog(const QString& customerName, const QString& initialNumber, bool isDark, bool whatsApp = true);

  // "Share via WhatsApp" or "Share via SMS".
  [[nodiscard]] static QString titleFor(bool whatsApp);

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
