#pragma once

// The rules of the business setup form that do not need a screen: the e-mail
// check, reading the tax rate, the change detection and the review rows.

#include "features/business/data/models/business_model.h"

#include <QList>
#include <QString>

#include <optional>

// The texts of the setup form, as typed (untrimmed).
struct BusinessSetupValues {
  QString companyName;
  QString businessCategory;
  QString email;
  QString phone;
  QString phone2;
  QString registrationNumber;
  QString facebook;
  QString instagram;
  QString tiktok;
  QString youtube;
  QString whatsapp;
  QString address;
  QString city;
  QString province;
  QString country;
  QString taxRate;
  QString terms;
  QString paymentDetails;
  QString currency = QStringLiteral("LKR");
};

// One line of the review: the old value only when a profile is held.
struct SetupReviewRow {
  QString label;
  std::optional<QString> oldValue;
  QString newValue;
  friend bool operator==(const SetupReviewRow&, const SetupReviewRow&) = default;
};

namespace SetupRules {

// One or more characters other than "@", an "@", one or more others, a dot and
// at least one more (anything may follow).
[[nodiscard]] bool isValidEmail(const QString& text);

// The tax rate as a number: a decimal number, blanks around it allowed; none for
// any other text (never taken as 0).
[[nodiscard]] std::optional<double> readTaxRate(const QString& text);

// The form filled from a held profile.
[[nodiscard]] BusinessSetupValues valuesOf(const BusinessModel& profile);

// Whether saving would change anything (a new business: whether anything that
// counts was typed).
[[nodiscard]] bool hasChanges(const BusinessSetupValues& values, const std::optional<BusinessModel>& profile);

// The review's rows: every row of a registration, or each change of a held profile.
// The tax rate must read as a number (the form checks it first).
[[nodiscard]] QList<SetupReviewRow> reviewRows(const BusinessSetupValues& values,
                                               const std::optional<BusinessModel>& profile);

}  // namespace SetupRules
