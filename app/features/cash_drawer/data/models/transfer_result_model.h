#pragma once

// The back end's answer to a transfer from the safe to a bank account: the
// receiving account as the back end names it and the amount moved. Read
// strictly; the reply's other keys (ids, balances, time) are not kept.

#include <QJsonObject>
#include <QString>

struct TransferResultModel {
  QString toAccount{};
  double amount = 0.0;

  [[nodiscard]] static TransferResultModel fromJson(const QJsonObject& json);
};
