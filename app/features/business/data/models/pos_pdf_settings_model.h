#pragma once

// The point-of-sale receipt options held in the business profile.

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct PosPdfSettingsModel {
  bool showLogo = true;
  double logoSize = 70.0;
  bool showCompanyAddress = true;
  bool showCompanyPhone = true;
  bool showTaxNumber = true;
  bool showCashierName = true;
  bool showCustomerName = true;
  bool showBarcode = true;
  bool showReturnPolicy = true;
  QString returnPolicyText = QStringLiteral("Exchange within 7 days with receipt.");
  bool showTax = true;
  bool showDiscount = true;
  bool showAmountTendered = true;
  bool showFooterNote = true;
  QString footerNoteText = QStringLiteral("THANK YOU & COME AGAIN!");
  bool showPoweredBy = true;
  bool enableSinhalaText = false;

  // Booleans are read leniently (true, "true" in any case, "1", the number 1);
  // throws std::runtime_error when "logoSize" is not a number or a text key not a text.
  [[nodiscard]] static PosPdfSettingsModel fromJson(const QJsonObject& json);
  // The seventeen keys in declaration order.
  [[nodiscard]] OrderedJson toJson() const;

  // The options copyWith replaces; each one left empty keeps its value.
  // showPoweredBy is always kept: only the back end changes it.
  struct Changes {
    std::optional<bool> showLogo{};
    std::optional<double> logoSize{};
    std::optional<bool> showCompanyAddress{};
    std::optional<bool> showCompanyPhone{};
    std::optional<bool> showTaxNumber{};
    std::optional<bool> showCashierName{};
    std::optional<bool> showCustomerName{};
    std::optional<bool> showBarcode{};
    std::optional<bool> showReturnPolicy{};
    std::optional<QString> returnPolicyText{};
    std::optional<bool> showTax{};
    std::optional<bool> showDiscount{};
    std::optional<bool> showAmountTendered{};
    std::optional<bool> showFooterNote{};
    std::optional<QString> footerNoteText{};
    std::optional<bool> enableSinhalaText{};
  };
  [[nodiscard]] PosPdfSettingsModel copyWith(const Changes& changes) const;

  friend bool operator==(const PosPdfSettingsModel&, const PosPdfSettingsModel&) = default;

  static inline const QString kDefaultFooterNote = QStringLiteral("THANK YOU & COME AGAIN!");
  static inline const QString kDefaultReturnPolicy = QStringLiteral("Exchange within 7 days with receipt.");
};

// The receipt's footer and return policy, as the receipt prints them and the
// settings screen shows them. The business's terms and conditions and the
// receipt's policy are one text: the terms stand in for an empty or default
// policy.
namespace posreceipt {

// The footer note trimmed, or the default note when it is empty.
QString footerTextOf(const PosPdfSettingsModel& options);
// The policy the terms stand in for: the trimmed terms when the policy is empty
// or the default and the terms are not empty; else none (the policy stands).
std::optional<QString> termsInPlaceOfPolicy(const PosPdfSettingsModel& options, const std::optional<QString>& terms);
// The printed policy: the policy trimmed (or the terms in its place), the default
// when that is empty.
QString returnPolicyOf(const PosPdfSettingsModel& options, const std::optional<QString>& terms);

}  // namespace posreceipt
