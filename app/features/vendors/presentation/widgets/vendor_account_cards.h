#pragma once

// The supplier account's profile card and its metric cards (the set of the
// selected tab: "grn", "repairs" or "ledger").

#include "features/vendors/data/models/vendor_account_model.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class VendorProfileCard : public QWidget {
 public:
  VendorProfileCard(const VendorModel& vendor, const QString& symbol, bool isDark, QWidget* parent = nullptr);

  // The rows' "LABEL: value" texts, in order.
  [[nodiscard]] static QStringList rowTexts(const VendorModel& vendor, const QString& symbol);
};

class VendorMetricsConsole : public QWidget {
 public:
  struct Card {
    QString label;
    QString figure;
    QColor accent;
    bool figureInAccent = false;
  };

  VendorMetricsConsole(const QString& tabKey, const VendorDetailModel& detail, const QString& symbol, bool isDark,
                       bool sideBySide, QWidget* parent = nullptr);

  [[nodiscard]] static QList<Card> cards(const QString& tabKey, const VendorMetricsModel& metrics,
                                         const QString& symbol, bool isDark);
  [[nodiscard]] QStringList labels() const { return m_labels; }

 private:
  QStringList m_labels;
};
