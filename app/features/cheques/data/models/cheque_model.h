#pragma once

// One cheque of the register, received from a customer or issued to a
// supplier, with its status history. Times keep the form they were sent in: an
// instant with a zone stays that instant (shown in Sri Lanka time), a text
// without a zone is the wall-clock time as written.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct ChequeHistoryItem {
  QString id{};
  QString changedByName = QStringLiteral("System");
  QString toStatus{};
  QString notes{};
  QDateTime changedAt{};  // the current time when the entry has none

  // Strict: a value of the wrong kind, or a "changedAt" that is no time, throws
  // JsonReadError.
  [[nodiscard]] static ChequeHistoryItem fromJson(const QJsonObject& json);
  friend bool operator==(const ChequeHistoryItem&, const ChequeHistoryItem&) = default;
};

struct ChequeModel {
  QString id{};
  QString chequeType = QStringLiteral("RECEIVED");
  QString partyType = QStringLiteral("CUSTOMER");
  QString partyId{};
  QString partyName = QStringLiteral("Unknown");
  QString chequeNumber{};
  QString bankName{};
  QString branchName{};
  double amount = 0.0;
  QDateTime chequeDate{};          // the maturity day; the current time when missing
  QDateTime receivedIssuedDate{};  // the current time when missing
  QString linkedEntityType = QStringLiteral("DIRECT_PAYMENT");
  QString linkedEntityId{};
  std::optional<QString> linkedDocumentNumber{};
  QString status = QStringLiteral("PENDING");
  std::optional<QString> notes{};
  bool isGrandfathered = false;
  std::optional<QString> depositedBankAccountId{};
  std::optional<QDateTime> clearedAt{};  // a text that is no time reads as none
  std::optional<QDateTime> bouncedAt{};
  std::optional<QString> bounceReason{};
  QList<ChequeHistoryItem> history{};

  // Strict: a value of the wrong kind, or a "chequeDate" or
  // "receivedIssuedDate" that is no time, throws JsonReadError.
  [[nodiscard]] static ChequeModel fromJson(const QJsonObject& json);

  [[nodiscard]] bool isReceived() const { return chequeType == QLatin1String("RECEIVED"); }
  friend bool operator==(const ChequeModel&, const ChequeModel&) = default;
};
