#pragma once

// The Company step of the business setup: the six company fields, then the five
// optional social media links. The texts belong to the page; every edit calls
// onChanged once. The fields check themselves only when validate() is called.

#include <QList>
#include <QWidget>

#include <functional>

class CustomTextField;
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
  QList<CustomTextField*> m_fields;
};
