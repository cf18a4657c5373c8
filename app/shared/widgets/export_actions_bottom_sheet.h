#pragma once

// The "Export & Share" sheet of a shown document: its number (or "Draft ..."),
// then "EXPORT & PRINT" (the PDF printed, sent to a chat app, handed to other
// apps) and "SHARE ONLINE LINKS" (the public link to a chat app or other apps).
// A tap on an entry closes the sheet with that entry's action.

#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>

class QLabel;
class QVBoxLayout;

enum class ExportAction { exportPdf, pdfToChat, pdfToOtherApps, linkToChat, linkToOtherApps };

// One entry: a bordered tile with the icon on a tinted circle, the title (with
// a muted line under it when one is given) and a chevron.
class MenuCard : public QAbstractButton {
 public:
  MenuCard(LineIcon icon, const QColor& color, const QString& title, bool isDark, QWidget* parent = nullptr,
           const QString& subtitle = QString());
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override { return !m_subtitle.isEmpty(); }
  // The muted line wraps: the card grows with it.
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] const QString& subtitle() const { return m_subtitle; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Return and Enter press it as Space does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The room of the texts at that width, and the wrapped line's height there.
  [[nodiscard]] static int textRoom(int width);
  [[nodiscard]] int subtitleHeight(int width) const;

  LineIcon m_icon;
  QColor m_color;
  bool m_dark;
  QString m_subtitle;
};

// The top of a share sheet, added to its column: the drag handle, the share
// badge with the title over the muted subtitle (returned), and a divider.
QLabel* addShareSheetHeader(QWidget* sheet, QVBoxLayout* col, const QString& title, const QString& subtitle,
                            bool isDark);

class ExportActionsBottomSheet : public SurfacePanel {
 public:
  // `subtitle`: the document's number, or its draft wording when it has none.
  // `offersPdfToChat`: the platform shares a file straight into the chat app.
  ExportActionsBottomSheet(const QString& subtitle, bool offersPdfToChat, bool isDark);

  [[nodiscard]] const QList<MenuCard*>& cards() const { return m_cards; }
  [[nodiscard]] MenuCard* card(const QString& title) const;

 private:
  QList<MenuCard*> m_cards;
};
