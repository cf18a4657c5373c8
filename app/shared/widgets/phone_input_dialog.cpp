/*
 * Builds the dialog that confirms a mobile number, and wraps it in a coroutine that returns the
 * result. Input is checked twice: TypedDigitsFilter limits what can be typed, and validate()
 * judges the whole number when the user sends it. A number that passes is popped from the overlay
 * as a QString, which resumes showPhoneInputDialog; the WhatsApp and SMS variants differ in
 * wording and accent colour alone.
 */
#include "shared/widgets/phone_input_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Compares with the ASCII digits because QChar::isDigit would also accept digits of other scripts.
bool allowed(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+'); }

int disallowedCount(const QString& text) {
  int n = 0;
  for (QChar c : text) n += allowed(c) ? 0 : 1;
  return n;
}

// Lets through only typed digits and "+": an edit may not add any other
// character, while one already there (a proposed "077 123") stays until the
// user removes it.
class TypedDigitsFilter : public QValidator {
 public:
  // Starting from the proposed text gives its own spaces or dashes a place in the count that
  // validate() compares with.
  TypedDigitsFilter(const QString& initial, QObject* parent) : QValidator(parent), m_allowedOthers(initial) {}
  State validate(QString& input, int& /*pos*/) const override {
    // Compares how many other characters there are before and after the edit. "077 123" has one,
    // so typing "a" makes two and is refused, while deleting the space makes none and is accepted.
    if (disallowedCount(input) > disallowedCount(m_allowedOthers)) return Invalid;
    // The accepted text becomes the new measure, so the count can fall but never rise: once the
    // space is gone it can't be typed again. The member is mutable because QValidator declares
    // validate() const.
    m_allowedOthers = input;
    return Acceptable;
  }

 private:
  mutable QString m_allowedOthers;
};

}  // namespace

const QString PhoneInputDialog::kExampleNumber = QStringLiteral("+94771234567");

std::optional<QString> PhoneInputDialog::validate(const QString& text) {
  static const FormValidators::Rule rule =
      FormValidators::reading(QStringLiteral("Mobile number is required"),
                              QStringLiteral("Please enter a valid phone number") + QStringLiteral(" (e.g. ") +
                                  kExampleNumber + QStringLiteral(")"),
                              [](const QString& t) {
                                // "+94771234567" passes with 11 digits and "1234" fails with four.
                                // Outer spaces are trimmed first, but an inner one fails, so a
                                // proposed "077 123" has to be tidied by the user before it can be
                                // sent.
                                static const QRegularExpression valid(QStringLiteral("^\\+?\\d{5,15}$"));
                                return valid.match(t.trimmed()).hasMatch();
                              });
  return rule(text);
}

QString PhoneInputDialog::titleFor(bool whatsApp) {
  return whatsApp ? QStringLiteral("Share via WhatsApp") : QStringLiteral("Share via SMS");
}

PhoneInputDialog::PhoneInputDialog(const QString& customerName, const QString& initialNumber, bool dark, bool whatsApp)
    : SurfacePanel(PanelParts::surface(dark), 18, false) {
  const QColor accent = whatsApp ? Tokens::light().success : Tokens::light().brand;
  setObjectName(QStringLiteral("phoneInputDialog"));
  setMaximumWidth(420);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 22, 24, 18);
  col->setSpacing(14);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(new IconView(LineIcon::chatBubble, accent, 22, this));
  head->addWidget(PanelParts::label(titleFor(whatsApp), AppTextStyles::h3(dark), this), 1);
  col->addLayout(head);
  col->addWidget(PanelParts::label(
      QStringLiteral("Confirm the mobile number for ") + customerName + QStringLiteral(" to send the public link."),
      AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));

  CustomTextFieldOptions o;
  o.label = QStringLiteral("Customer Mobile Number");
  o.hintText = kExampleNumber;
  o.initialText = initialNumber;
  o.keyboardType = KeyboardKind::phone;
  o.prefixIcon = new IconView(LineIcon::phone, PanelParts::mutedText(dark), 18);
  // Takes the same string as initialText; with a different one, the count would not match what the
  // field starts with.
  o.inputFormatter = new TypedDigitsFilter(initialNumber, nullptr);
  o.validator = [](const QString& text) { return validate(text); };
  o.isDark = dark;
  m_field = new CustomTextField(o, this);
  m_field->setObjectName(QStringLiteral("customerMobileNumber"));
  col->addWidget(m_field);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
  m_send =
      PanelParts::filledButton(whatsApp ? QStringLiteral("Send WhatsApp") : QStringLiteral("Send SMS"), accent, this);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_send);
  col->addLayout(buttons);
  PanelParts::setTabChain({m_field->input(), m_cancel, m_send});

  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  // Shared by the send button and the Enter key. A failed check leaves the dialog open, and the
  // popped value must be a QString, the type showPhoneInputDialog waits for.
  const auto send = [this] {
    if (!m_field->validate()) return;
    OverlayHost::pop(this, m_field->text().trimmed());
  };
  connect(m_send, &QPushButton::clicked, this, send);
  // The field may have no QLineEdit, in which case only the button sends.
  if (QLineEdit* line = m_field->lineEdit()) connect(line, &QLineEdit::returnPressed, this, send);
}

// The strings are taken by value so that the coroutine owns them, whatever happens to the caller's
// copies while the dialog is open.
QCoro::Task<std::optional<QString>> showPhoneInputDialog(QWidget* context, QString customerName, QString initialNumber,
                                                         bool whatsApp) {
  auto* dialog = new PhoneInputDialog(customerName, initialNumber, PanelParts::isDark(context), whatsApp);
  OverlayOptions options;
  options.title = PhoneInputDialog::titleFor(whatsApp);
  std::optional<QString> number = co_await OverlayHost::showDialog<QString>(context, dialog, options);
  co_return number;
}
