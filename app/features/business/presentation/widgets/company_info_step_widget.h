#pragma once

// The Company step of the business setup: the six company fields, then the five
// optional social media links. The texts belong to the page; every edit calls
// onChanged once. The fields are checked together when validate() is called,
// and from then on as they are typed.

#include <QList>
#include <QWidget>

#include <functional>

class CustomTextField;
class Form;
struct BusinessSetupValues;

class CompanyInfoStepWidget : public QWidget {
 public:
  CompanyInfoStepWidget(BusinessSetupValues& values, std::function<void()> onChanged, bool isDark,
                        QWidget* parent = nullptr);

  // Shows the field messages; true when every field passes.
  bool validate();

  CustomTextField* companyName = nullptr;
  CustomTextField* businessCategory = nullptr;
  CustomTextField* businessEmail = nullptr;
  CustomTextField* businessPhone = nullptr;
  CustomTextField* secondPhone = nullptr;
  CustomTextField* registrationNumber = nullptr;
  CustomTextField* facebook = nullptr;
  CustomTextField* instagram = nullptr;
  CustomTextField* tiktok = nullptr;
  CustomTextField* youtube = nullptr;
  CustomTextField* whatsapp = nullptr;

 private:
  Form* m_form;
};
