/*
 * Builds a heading row with a "Remove" button over a clickable box whose stack has two pages, the
 * upload prompt and the image. setAddress is the one place that switches between them, and it
 * shows or hides "Remove" in the same step. The two callbacks only tell the owner what was asked
 * for: neither changes what is shown, so the owner must call setAddress once the image has changed
 * or gone.
 */
#include "features/settings/presentation/widgets/watermark_upload_tile.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tap_frame.h"
#include "shared/widgets/app_network_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// An icon over a line, centred in the box.
QWidget* watermarkTileNote(LineIcon icon, const QColor& colour, const QString& text, bool dark, QWidget* parent) {
  auto* note = new QWidget(parent);
  // Clicks pass through the note to what lies beneath, so the icon and the text do not swallow a
  // press meant for the box.
  note->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QVBoxLayout(note);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);
  // This stretch and the equal one after the label share the spare height, which keeps the icon
  // and text in the middle.
  column->addStretch(1);
  column->addWidget(new IconView(icon, colour, 28, note), 0, Qt::AlignHCenter);
  column->addWidget(PanelParts::label(text, AppTextStyles::bodySmall(dark, true), note, Qt::AlignCenter, true));
  column->addStretch(1);
  return note;
}

}  // namespace

WatermarkUploadTile::WatermarkUploadTile(bool isDark, std::function<void()> onPick, std::function<void()> onRemove,
                                         QWidget* parent)
    : QWidget(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("watermarkUploadTile"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 10, 0, 12);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->addWidget(PanelParts::label(QStringLiteral("Watermark Image File"),
                                    AppTextStyles::bodyMedium(isDark).withWeight(700), this),
                  1);
  m_remove = PanelParts::textButton(QStringLiteral("Remove"), TextColors::error(isDark), this);
  m_remove->setObjectName(QStringLiteral("removeWatermark"));
  m_remove->setIcon(LineIcons::icon(LineIcon::trash, TextColors::error(isDark), 16));
  // The lambda keeps its own copy of onRemove, which may be empty. With the tile as context, the
  // connection ends when the tile is destroyed.
  QObject::connect(m_remove, &QPushButton::clicked, this, [onRemove] {
    if (onRemove) onRemove();
  });
  head->addWidget(m_remove);
  column->addLayout(head);

  m_box = TapFrame::card(QStringLiteral("watermarkBox"), isDark, std::move(onPick), this);
  m_box->setAccessibleName(QStringLiteral("Watermark image"));
  m_box->setAccessibleDescription(QStringLiteral("Pick a transparent PNG image for the watermark"));
  m_box->setCursor(Qt::PointingHandCursor);
  m_box->setFixedHeight(120);
  auto* inside = new QVBoxLayout(m_box);
  inside->setContentsMargins(6, 6, 6, 6);
  m_stack = new QStackedWidget(m_box);
  // The attribute covers the stack's children too, so a click on the image page reaches the box
  // just as one on the prompt does.
  m_stack->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_prompt = watermarkTileNote(LineIcon::cloudUpload, Tokens::light().brand,
                               QStringLiteral("Upload transparent PNG logo"), isDark, m_stack);
  m_stack->addWidget(m_prompt);
  AppNetworkImage::Options image;
  image.address = QString();  // nothing to show until an address comes
  image.fit = ImageFit::contain;
  // This runs whenever the image widget needs it, possibly long after the constructor, so it
  // captures isDark by value and takes its parent as an argument.
  image.fallback = [isDark](QWidget* p) {
    return watermarkTileNote(LineIcon::imageBroken, TextColors::error(isDark), QStringLiteral("Failed to load image"),
                             isDark, p);
  };
  m_image = new AppNetworkImage(std::move(image), m_stack);
  m_stack->addWidget(m_image);
  inside->addWidget(m_stack);
  column->addWidget(m_box);
  // This must stay last, as it uses the button, the stack and the image page made above. It starts
  // the tile on the prompt with "Remove" hidden.
  setAddress(std::nullopt);
}

void WatermarkUploadTile::setAddress(const std::optional<QString>& address) {
  // An address that is present but empty counts as none.
  const bool has = address && !address->isEmpty();
  PanelParts::showWhen(m_remove, has);
  // Clearing does not touch the image page: it keeps its last address and is merely no longer the
  // current page.
  if (has) m_image->setAddress(address);
  m_stack->setCurrentWidget(has ? static_cast<QWidget*>(m_image) : m_prompt);
}

QString WatermarkUploadTile::shownState() const {
  // The answer comes from the current page alone, so "image" does not mean that the picture has
  // loaded.
  return m_stack->currentWidget() == m_image ? QStringLiteral("image") : QStringLiteral("prompt");
}
