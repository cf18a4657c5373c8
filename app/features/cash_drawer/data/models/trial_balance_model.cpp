/*
 * Maps the trial balance reply onto its two records and gives account types their shown names. The
 * model's table reads "accounts" through the item's own table, while the totals are lifted out of
 * the nested "summary" object into flat members. Both fromJson functions do no more than run the
 * matching table strictly.
 */
#include "features/cash_drawer/data/models/trial_balance_model.h"

#include "features/cash_drawer/data/models/report_fields.h"

#include "core/utils/json_reader.h"

namespace {

// A JSON integer held in 64 bits; a number with a fraction is of the wrong kind.
struct TrialBalanceWhole {
  using type = qint64;
  static std::optional<qint64> read(const FieldInput& in) { return in.json.optInteger(in.key); }
  static OrderedJson write(qint64 v) { return v; }
};

}  // namespace

const RecordFields<TrialBalanceAccountItem>& recordFields(const TrialBalanceAccountItem*) {
  using M = TrialBalanceAccountItem;
  static const RecordFields<M> table{
      field<&M::accountType>("accountType"),
      field<&M::debit>("debit"),
      field<&M::credit>("credit"),
      field<&M::netBalance>("netBalance"),
      field<&M::transactionCount, TrialBalanceWhole>("transactionCount"),
  };
  return table;
}

TrialBalanceAccountItem TrialBalanceAccountItem::fromJson(const QJsonObject& json) {
  return fieldsOf<TrialBalanceAccountItem>().strict(json);
}

QString TrialBalanceAccountItem::displayName(const QString& accountType) {
  // The upper-case copy serves the two comparisons only; another type keeps the case it was sent
  // in.
  const QString upper = accountType.toUpper();
  if (upper == QLatin1String("TILL")) return QStringLiteral("CASH DRAWER");
  if (upper == QLatin1String("SAFE")) return QStringLiteral("CASH SAFE (VAULT)");
  // A copy, because replace() edits in place and the parameter is const.
  QString shown = accountType;
  return shown.replace(QLatin1Char('_'), QLatin1Char(' '));
}

const RecordFields<TrialBalanceModel>& recordFields(const TrialBalanceModel*) {
  using M = TrialBalanceModel;
  static const RecordFields<M> table{
      // The totals as the back end judged them; none sent reads balanced.
      customField<M>("summary",
                     [](M& m, const FieldInput& in) {
                       // An absent "summary" becomes an empty object, so the four reads below
                       // still run and fall back. The outer reader's dialect is handed on, or the
                       // nested keys would not be checked as strictly as the rest.
                       const JsonReader summary(in.json.optObject(in.key).value_or(QJsonObject()), in.json.dialect());
                       m.totalDebits = summary.number(QStringLiteral("totalDebits"));
                       m.totalCredits = summary.number(QStringLiteral("totalCredits"));
                       m.netImbalance = summary.number(QStringLiteral("netImbalance"));
                       // The fallback is spelled out as true to agree with the member's default; a
                       // summary without this key reads balanced too.
                       m.isBalanced = summary.flag(QStringLiteral("isBalanced"), true);
                     }),
      field<&M::accounts>("accounts"),
  };
  return table;
}

TrialBalanceModel TrialBalanceModel::fromJson(const QJsonObject& json) {
  return fieldsOf<TrialBalanceModel>().strict(json);
}
