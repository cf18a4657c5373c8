#pragma once

// The audit and approval timeline of a goods received note: one entry per log
// item in the order given, each with its status icon and colour, the status,
// the time, who did it (and in what role) and the note; a box saying so when
// there is none. It grows with the page.

#include "features/grn/data/models/grn_approval_model.h"

#include <QList>
#include <QString>
#include <QWidget>

class GrnApprovalLogWidget : public QWidget {
 public:
  GrnApprovalLogWidget(const QList<GrnApprovalLogModel>& entries, bool isDark, QWidget* parent = nullptr);

  [[nodiscard]] static QString formatRole(const QString& role);
};
