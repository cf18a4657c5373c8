/*
 * Maps a bank account record to and from its JSON keys and builds the one-line label that tells
 * accounts apart.
 */
#include "features/cash_drawer/data/models/cash_account_model.h"

#include "features/cash_drawer/data/models/drawer_fields.h"

const RecordFields<BankAccountModel>& recordFields(const BankAccountModel*) {
  using M = BankAccountModel;
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::accountName>("accountName"),
      field<&M::accountNumber>("accountNumber"),
      field<&M::bankName>("bankName"),
      field<&M::currency>("currency"),
      field<&M::currentBalance>("currentBalance"),
      field<&M::isActive>("isActive"),
      // Not kept, but a wrong kind still fails.
      checkedField<M, fieldkind::Text>("accountType"),
  };
  return table;
}

BankAccountModel BankAccountModel::fromJson(const QJsonObject& json) {
  return fieldsOf<BankAccountModel>().strict(json);
}

// Empty parts keep their punctuation: bank "A", name "Main" and number "01" give "A - Main (01)",
// while three empty texts give " -  ()".
QString BankAccountModel::displayLabel() const {
  return bankName + QStringLiteral(" - ") + accountName + QStringLiteral(" (") + accountNumber + QLatin1Char(')');
}
