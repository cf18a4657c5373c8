#pragma once

// The demo back end's drawer audit: the seeded closed days and shifts of the 60
// days before today at each of the three branches, in the shapes of the drawer
// history, the session detail and the X report, and the ledger trial balance.
// Deterministic: every run seeds the same figures for the same dates.
//
// Each day closes one to three shifts and saves an end of day; the shifts end
// balanced, over or short (a few cents inside the shift limit too), the days of
// the last three days wait for approval, every fifth is a blind count, every
// fourth carries notes and every third has non-cash takings. One shift of each
// branch's last week was force-closed, one ran after hours, and one paid a
// supplier whose payout was reversed.

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

struct DrawerAuditSeeds {
  // History records (days and shifts), newest first; each names its branch as
  // an object with "_id" and "name".
  QList<QJsonObject> history;
  // The session detail of each record, by its id.
  QMap<QString, QJsonObject> details;
  // The X report of each seeded shift, by its id.
  QMap<QString, QJsonObject> summaries;
};

// `locations`: the demo branches ({"_id", "name"}); `today`: the Sri Lanka date.
DrawerAuditSeeds seedDrawerAudit(const QJsonArray& locations, const QDate& today);

// A history record's session detail and X report of a shift the run closed (its
// record as the drawer keeps it), at the branch of the id and name.
QJsonObject runShiftRecord(const QJsonObject& shift, const QString& branchId, const QString& branchName);
QJsonObject runShiftDetail(const QJsonObject& shift, const QString& branchName);
QJsonObject runShiftSummary(const QJsonObject& shift, const QString& branchName);

// The ledger trial balance over the drawers' and the safe's cash and the banks'.
QJsonObject demoTrialBalance(double tillCash, double safeCash, double bankCash);
