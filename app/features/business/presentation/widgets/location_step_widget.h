#pragma once

// The Location step of the business setup: street address, city, province /
// state and country, all required. The texts belong to the page.

#include <QList>
#include <QWidget>

#include <functional>

class CustomTextField;
class Form;
struct BusinessSetupValues;

class LocationStepWidget : public QWidget {
 public:
  LocationStepWidget(BusinessSetupValues& values, std::function<void()> onChanged, bool isDark,
                     QWidget* parent = nullptr);

  bool validate();

  CustomTextField* streetAddress = nullptr;
  CustomTextField* city = nullptr;
  CustomTextField* province = nullptr;
  CustomTextField* country = nullptr;

 private:
  Form* m_form;
};
