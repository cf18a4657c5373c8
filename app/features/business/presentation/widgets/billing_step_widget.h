#pragma once

// The Billing step of the business setup: billing currency and default tax rate,
// then the default terms and the default payment details, each in the terms
// editor. The texts and the currency belong to the page.

#include "core/widgets/smart_terms_editor.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class CustomTextField;
class Form;
class SmartListTextEditingController;
struct BusinessSetupValues;
template <class T>
class CustomDropdownField;

class BillingStepWidget : public QWidget {
 public:
  struct Inputs {
    BusinessSetupValues& values;
    SmartListTextEditingController* terms;
    SmartListTextEditingController* paymentDetails;
    // With the chosen code; the page sets its currency.
    std::function<void(const QString&)> onCurrencyChanged;
    std::function<void()> onChanged;
    bool isDark = false;
  };

  explicit BillingStepWidget(Inputs inputs, QWidget* parent = nullptr);

  bool validate();

  // The six currencies offered, in order.
  [[nodiscard]] static const QStringList& currencies();
  // The three ready-made payment details texts.
  [[nodiscard]] static const QList<TermsTemplate>& paymentTemplates();

  CustomDropdownField<QString>* currency = nullptr;
  CustomTextField* taxRate = nullptr;
  SmartTermsEditor* termsEditor = nullptr;
  SmartTermsEditor* paymentEditor = nullptr;

 private:
  QWidget* buildFieldDivider(const QString& caption, bool isDark);

  Form* m_form = nullptr;
};
