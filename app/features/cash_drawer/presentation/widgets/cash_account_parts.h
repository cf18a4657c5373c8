#pragma once

// What the safe, bank and handover screens and sheets share: the page a user
// without the owner's or administrator's role sees, the snack bars of their
// outcomes, the confirmation dialog of a money movement, and a sheet's inline
// notice (the root's snack bars sit beneath an open sheet).

#include "core/widgets/line_icon.h"

#include <QCoroTask>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <functional>

class ProviderContainer;
class QScrollArea;
class QWidget;

namespace CashAccountParts {

// The signed-in user is a business owner or an administrator.
[[nodiscard]] bool ownerOrAdmin(ProviderContainer& container);
// The app bar "Access Restricted" and, centred, a grey padlock over the line.
[[nodiscard]] QWidget* restrictedPage(ProviderContainer& container, const QString& line, bool isDark, QWidget* parent);
// A screen's app bar: its title and one action button (an icon named as it
// does), which runs `onAction` while `owner` is there.
[[nodiscard]] QWidget* appBar(ProviderContainer& container, const QString& title, const QString& actionName,
                              LineIcon icon, const QString& actionObjectName, QWidget* owner,
                              std::function<void()> onAction);

// A scrolling area over `content` that paints no background of its own, so the
// page's or the sheet's shows through; `centred`: the content kept within the
// content width and centred (a page), else as wide as the area (a sheet).
[[nodiscard]] QScrollArea* scrollArea(QWidget* content, bool centred, QWidget* parent);

enum class Outcome { success, failure, refusal };
// A snack bar on the root host for 4 s: green for a success, red for a failure,
// amber for a request refused before anything was sent.
void snack(const QString& text, Outcome outcome);

// A question in a dialog: its icon and title, the lines, a blue notice box, the
// grey note and the buttons; true for the confirming one, false for "Cancel",
// Escape or a click outside. Without a cancel label the one button only closes.
struct Confirmation {
  Confirmation() {}  // not an aggregate: passed to a coroutine
  LineIcon icon = LineIcon::shieldCheck;
  QString title;
  QStringList lines;
  QString notice;
  QString note;
  QString confirmLabel;
  bool danger = false;  // the confirming button in red
  QString cancelLabel = QStringLiteral("Cancel");
};
QCoro::Task<bool> confirm(QWidget* context, Confirmation confirmation);

}  // namespace CashAccountParts

// A line in a sheet that repeats a refusal or failure where the sheet's user
// sees it: amber or red text, hidden while empty.
class SheetNotice : public QLabel {
 public:
  SheetNotice(bool isDark, QWidget* parent);
  void say(const QString& text, CashAccountParts::Outcome outcome);
  void clear();

 private:
  bool m_dark;
};
