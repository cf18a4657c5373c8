#pragma once

// What the transfer screens share beside the kit: the signed-in user as the
// rights see them, the snack bars of the detail and receiving screens, the
// dates in Sri Lanka time and the failure texts of the actions.

#include "features/stock_transfers/data/models/stock_transfer_model.h"
#include "features/stock_transfers/domain/transfer_rights.h"

#include "core/providers/provider.h"

#include <QColor>
#include <QDateTime>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QPainter;
class StatusPill;

#include <exception>
#include <optional>

namespace TransferUi {

// The signed-in user with the transfer permissions (none signed in: no rights).
[[nodiscard]] TransferUser currentUser(ProviderContainer& container);
// The user's home branch, none without one (the pending-incoming key).
[[nodiscard]] std::optional<QString> homeBranch(ProviderContainer& container);

enum class SnackKind { success, warning, failure, plain };
// A snack bar of 4 s (2 s when given) on the root snack-bar host.
void showSnack(const QString& text, SnackKind kind, int durationMs = 4000);

// An instant in Sri Lanka time: "dd MMM yyyy" and "dd MMM yyyy, hh:mm a".
[[nodiscard]] QString dateText(const QDateTime& utc);
[[nodiscard]] QString dateTimeText(const QDateTime& utc);

// The message of a failed action: the back-end client's message, or the
// failure's text without "Exception: ".
[[nodiscard]] QString failureText(const std::exception_ptr& failure);

// A page header's status badge of a transfer: the kit's regular painted badge
// of its look (read without regard to case; a text outside the table as it came).
[[nodiscard]] StatusPill* statusBadge(const StockTransferModel& transfer, QWidget* parent);

// The status banner of a transfer: a heading (dispatched states only), the text,
// its colour and whether it offers "Receive & Verify"; an empty text for a
// status outside the six.
struct StatusBanner {
  QString heading;
  QString text;
  QColor color;
  bool receiveButton = false;
};
[[nodiscard]] StatusBanner statusBanner(const StockTransferModel& transfer, bool canReceive);
// What the receipt says in its confirm button's place to a user who may not
// receive the transfer.
[[nodiscard]] QString receiveLockNotice(const StockTransferModel& transfer);

// A tinted, rounded panel (a banner, a tag, a tile) painted behind its children.
class Panel : public QWidget {
 public:
  Panel(QColor fill, QColor border, int radius, QWidget* parent = nullptr);
  void setColors(QColor fill, QColor border);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_fill;
  QColor m_border;
  int m_radius;
};

// A short text on a tint of its colour (an outline of it when asked).
[[nodiscard]] QWidget* tag(const QString& text, const QColor& color, bool isDark, QWidget* parent = nullptr,
                           bool outlined = false);

// Painted cards: a text elided in its rectangle, and a button's shape with its
// label (the look of CardButton, for cards whose editors are not open).
void paintText(QPainter& p, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A painted text's width in the font, measured once (the rows and cards are
// painted again and again with the same texts).
[[nodiscard]] int textWidth(const QFont& font, const QString& text);
// The text elided to the width, left whole without being elided when it fits.
[[nodiscard]] QString elided(const QFont& font, const QString& text, int width);
void paintButton(QPainter& p, const QRect& rect, const QString& text, const QColor& color, bool isDark);
[[nodiscard]] QFont buttonFont();

// A button painted as the cards paint it: a tinted fill and outline in its
// colour with its label; a focus ring while it has the keyboard focus.
class CardButton : public QPushButton {
 public:
  CardButton(const QString& text, const QColor& color, bool isDark, QWidget* parent = nullptr);
  void setColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_color;
  bool m_dark;
};

}  // namespace TransferUi
