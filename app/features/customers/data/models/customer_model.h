#pragma once

// The customer record as it travels through the client: the directory, the
// forms, the detail page, the documents that carry a populated customer and the
// point of sale's cache. Texts take the value's text form ("" when missing);
// numbers are strict (a number sent as text fails the read with JsonReadError);
// dates that do not parse are absent.

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <optional>

// A hotel guest's stay preferences, seven texts.
struct VipPreferencesModel {
  QString pillowType;
  QString roomTemperature;
  QString bedType;
  QString floorPreference;
  QString smokingPreference;
  QString dietaryRestrictions;
  QString otherNotes;

  [[nodiscard]] static VipPreferencesModel fromJson(const QJsonObject& json);
  // The seven keys, always all seven, as text.
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const VipPreferencesModel&, const VipPreferencesModel&) = default;
};

class CustomerModel {
 public:
  QString id;  // "_id", else "id"
  QString customerName;
  QString email;
  QString phone;
  QString whatsAppNumber;
  QString address;
  std::optional<QString> notes;
  double outstandingBalance = 0;
  double totalInvoiced = 0;
  double totalPaid = 0;
  int invoiceCount = 0;
  std::optional<QString> idNumber;
  std::optional<QString> passportNumber;
  // Held as read: a bare date is local midnight, a text with a zone a UTC instant.
  std::optional<QDateTime> dob;
  QString nationality;
  QString idType = QStringLiteral("passport");
  std::optional<VipPreferencesModel> vipPreferences;
  int bouncedChequeCount = 0;
  std::optional<QDateTime> createdAt;

  [[nodiscard]] static CustomerModel fromJson(const QJsonObject& json);
  // "_id", the texts, the figures, the document numbers, "dob" as held (no zone
  // change), "nationality", "idType", "bouncedChequeCount" and, when present,
  // "vipPreferences". "createdAt" is not written.
  [[nodiscard]] OrderedJson toJson() const;

  struct Figures {
    Figures() {}
    std::optional<int> invoiceCount;
    std::optional<double> outstandingBalance;
    std::optional<double> totalInvoiced;
    std::optional<double> totalPaid;
  };
  // A copy with the given figures replaced; every other field carried over.
  [[nodiscard]] CustomerModel copyWith(const Figures& figures) const;

  // The date-time text as held: local times without a zone, UTC ones with "Z".
  [[nodiscard]] static QString dateTimeText(const QDateTime& value);
  // ISO 8601, lenient: a text without a zone is local time; none when it is no date.
  [[nodiscard]] static std::optional<QDateTime> parseDateTime(const QString& text);

  // One customer is another when their ids are equal; nothing else counts.
  friend bool operator==(const CustomerModel& a, const CustomerModel& b) { return a.id == b.id; }
};

size_t qHash(const CustomerModel& customer, size_t seed = 0) noexcept;

template <>
struct std::hash<CustomerModel> {
  size_t operator()(const CustomerModel& customer) const noexcept { return qHash(customer); }
};
