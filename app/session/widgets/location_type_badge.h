#pragma once

// The label of a location type: "Central Store", "Warehouse" or "Retail Branch"
// (any other type), with its icon and colours; a compact pill without border, or
// a larger one with a thin border in the text colour.

#include <QColor>
#include <QString>
#include <QWidget>

class LocationTypeBadge : public QWidget {
 public:
  struct Look {
    QString label;
    QColor background;
    QColor foreground;  // text and icon
  };
  // The type is compared in upper case.
  [[nodiscard]] static Look lookOf(const QString& type, bool isDark);

  LocationTypeBadge(const QString& type, bool compact, bool isDark, QWidget* parent = nullptr);

  [[nodiscard]] const QString& label() const { return m_look.label; }
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look m_look;
  QString m_type;
  bool m_compact;
};
