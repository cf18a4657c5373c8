#pragma once

// A card of the narrow list form: a rounded card around the screen's content,
// with the same look, tap and delete swipe as a table row.

#include "core/widgets/swipeable_card.h"

#include <QString>

#include <functional>

struct AppMobileCardOptions {
  QWidget* child = nullptr;  // taken over by the card
  bool isDark = false;
  std::function<void()> onTap{};
  std::function<void()> onDelete{};
  bool enableSwipeToDelete = false;
  QString swipeKey{};
};

class AppMobileCard : public SwipeableCard {
  Q_OBJECT

 public:
  explicit AppMobileCard(AppMobileCardOptions options, QWidget* parent = nullptr);
};
