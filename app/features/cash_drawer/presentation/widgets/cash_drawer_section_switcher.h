#pragma once

// The four sections of the cash drawer tab as a horizontally scrolling row of
// chips: "Overview", "Live Register & Shifts", "Settle & Close EOD",
// "Reconciliation History". The selected chip is filled with the accent colour;
// a tap reports the chip's key, also when it is already selected.

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

class CashDrawerSectionSwitcher : public QWidget {
 public:
  struct Section {
    const char* key;
    const char* label;
  };
  static const Section kSections[4];

  CashDrawerSectionSwitcher(QString selectedKey, std::function<void(const QString&)> onSelected, bool isDark,
                            QWidget* parent = nullptr);

  [[nodiscard]] QPushButton* chip(const QString& key) const;

 private:
  QList<QPushButton*> m_chips;
};
