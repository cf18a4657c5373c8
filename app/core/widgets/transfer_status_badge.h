#pragma once

// The status pill of a stock transfer: "Draft", "Dispatched", "In Transit",
// "Received", "Partially Received", or "Cancelled" for any other status, each in
// its own colours; a compact label, or a larger one with a thin border. Shown by
// the transfer screens and by the location page's transfers tab.

#include <QColor>
#include <QString>
#include <QWidget>

class TransferStatusBadge : public QWidget {
 public:
  struct Look {
    QString label;
    QColor foreground;
    QColor background;
  };
  // The status is compared in upper case.
  [[nodiscard]] static Look lookOf(const QString& status, bool isDark);

  TransferStatusBadge(const QString& status, bool compact, bool isDark, QWidget* parent = nullptr);

  [[nodiscard]] const QString& label() const { return m_look.label; }
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look m_look;
  bool m_compact;
};
