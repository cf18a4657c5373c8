#pragma once

// Where a goods received note stands in its approval: a rounded, tinted box in
// the status's colour with its heading, its lines and the next step. A draft
// offers "Submit" (or, to a user who may approve, "Submit & Finalize"); a
// rejected note "Resubmit for Approval"; a waiting note, to a user who may
// approve, "Reject" and "Approve & Commit Stock"; a posted note says who
// approved it. Other statuses have no banner.

#include "features/grn/presentation/utils/grn_detail_rules.h"

#include <QList>
#include <QWidget>

#include <functional>

class QPushButton;

class GrnApprovalBanner : public QWidget {
 public:
  struct Actions {
    Actions() {}
    std::function<void()> submit;  // Submit, Submit & Finalize, Resubmit for Approval
    std::function<void()> approve;
    std::function<void()> reject;
  };

  // None for a status without a banner.
  static GrnApprovalBanner* build(const GrnModel& grn, bool isDark, bool mayApprove, const QString& currencySymbol,
                                  Actions actions, QWidget* parent = nullptr);

  [[nodiscard]] GrnDetailRules::BannerKind kind() const { return m_kind; }
  [[nodiscard]] const QList<QPushButton*>& buttons() const { return m_buttons; }
  // The buttons are off while a submission, an approval or a rejection runs.
  void setBusy(bool busy);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GrnApprovalBanner(GrnDetailRules::BannerKind kind, const QColor& color, QWidget* parent);

  GrnDetailRules::BannerKind m_kind;
  QColor m_color;
  bool m_dark = false;
  QList<QPushButton*> m_buttons;
};
