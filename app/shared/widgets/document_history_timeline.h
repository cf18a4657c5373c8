#pragma once

// The history log of a document (an invoice, a quotation) as a vertical
// timeline, and the body of its history screen. Each entry is a row: at the
// left a circle in the colour of its kind of change with the kind's icon and,
// for every entry but the last, the line down to the next one; at the right a
// card with the action as a tinted badge (its "_" made spaces, as it was sent)
// and the time ("14 Mar 2025 at 02:05 PM", device local time), the details,
// an inset box of the values recorded at that moment (each kind of document
// fills its own) and "Logged by" with the user.
//
// The body moves between loading, the error with "Retry", the empty log and
// the entries; F5 on the entries reads the log again (the desktop's pull to
// refresh).

#include "core/widgets/line_icons.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AsyncView;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace DocumentTimeline {

struct Kind {
  LineIcon icon;
  QColor color;
};

struct Entry {
  QString action;
  Kind kind;
  QDateTime createdAt;
  QString details;
  QString userName;
};

// Adds one line to the inset box: the muted label at the left, the value (its
// object name set to `name`) at the right.
using AddRow = std::function<void(const QString& label, QWidget* value, const QString& name)>;
using FillBox = std::function<void(QWidget* box, const AddRow& add)>;

// "dd MMM yyyy at hh:mm AM" in Sri Lanka time whatever the device's zone, English month names.
[[nodiscard]] QString timeText(const QDateTime& at);
// The left rail of a row: the kind's tinted circle with its icon (`circle`
// across) and, unless `last`, the line down to the next row, as tall as the row.
[[nodiscard]] QWidget* rail(const Kind& kind, bool last, QWidget* parent, int circle = 36);
// A tinted badge whose text keeps 4.5:1 on its tint.
QLabel* tag(const QString& text, const QColor& color, QWidget* parent, int px = 11);
// Values of the inset box, each colour kept readable on the box's fill: a
// status in bold, and an amount (compact, bold, at the right; in `color` when
// given).
[[nodiscard]] QLabel* statusValue(const QString& text, const QColor& color, bool isDark, QWidget* box);
[[nodiscard]] QLabel* amountValue(double amount, const QString& symbol, bool isDark,
                                  std::optional<QColor> color = std::nullopt);
// One row of the timeline; `last`: no line under its circle.
[[nodiscard]] QWidget* item(const Entry& entry, bool last, bool isDark, const FillBox& fill);

}  // namespace DocumentTimeline

class DocumentHistoryView : public QWidget {
 public:
  struct Texts {
    QString emptyHint;  // under "No history recorded yet."
  };

  DocumentHistoryView(bool isDark, const Texts& texts, std::function<void()> reload, QWidget* parent = nullptr);

  void showLoading();
  // The failure's text with every "ApiException:" removed.
  void showError(const QString& error);
  // The rows in order, replacing the ones shown; none shows the empty log.
  void showEntries(const QList<QWidget*>& rows);

  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QPushButton* retryButton() const { return m_retry; }
  [[nodiscard]] QString errorText() const;
  // F5 on the entries: the reload.
  bool reloadKey(QKeyEvent* event);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> m_reload;
  AsyncView* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_error = nullptr;
  QLabel* m_errorText = nullptr;
  QPushButton* m_retry = nullptr;
  QWidget* m_empty = nullptr;
  QWidget* m_list = nullptr;
  QVBoxLayout* m_rows = nullptr;
};
