/*
 * Shows either a lock notice or two upload cards, depending on whether a saved business was given,
 * and runs the image picking behind the cards. A click or key press on a card calls back into the
 * step, which starts a detached coroutine; that waits for the picker, checks the file name and
 * calls the page's logo or signature callback. Cards take their state at construction and have no
 * setters, so a new address or submitting state needs newly built widgets. The coroutine is
 * written to outlast the step that started it.
 */
#include "features/business/presentation/widgets/branding_step_widget.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/progress_ring.h"
#include "shared/widgets/app_network_image.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

const QColor& kGrey = ThemeColors::kGrey;
using Tokens::rgba;
using Tokens::withAlpha;

// A grey icon centred in the space it is given.
QWidget* centredIcon(LineIcon icon, int size, QWidget* parent) {
  // The layout centres the icon, so the box itself may be stretched by whatever holds it.
  auto* box = new QWidget(parent);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new IconView(icon, kGrey, size, box), 0, Qt::AlignCenter);
  return box;
}

}  // namespace

// An absent address and an empty one both count as no image. That decision, made once here,
// selects the border, the preview, the icon and the action text together.
SetupUploadCard::SetupUploadCard(const QString& title, LineIcon icon, const std::optional<QString>& address,
                                 bool isSubmitting, bool isDark, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent),
      m_hasImage(address && !address->isEmpty()),
      m_submitting(isSubmitting),
      m_onTap(std::move(onTap)) {
  // The style rule names this object, so the border and background stay on the card and do not
  // spread to the frames and labels inside it.
  setObjectName(QStringLiteral("setupUploadCard"));
  // Strong focus lets the card be reached by Tab as well as by click; without it, the key handler
  // below would get no keys.
  setFocusPolicy(Qt::StrongFocus);
  setCursor(isSubmitting ? Qt::ArrowCursor : Qt::PointingHandCursor);
  setAccessibleName(title);
  // A card with an image gets a brand-coloured border at 0.4 opacity and 1.5px; without one, the
  // border is a neutral 1px line of the theme.
  const QColor border =
      m_hasImage ? withAlpha(Tokens::light().brand, 0.4) : (isDark ? Tokens::dark().border : ThemeColors::kGreyLine);
  setStyleSheet(QStringLiteral("#setupUploadCard { background: %1; border: %2px solid %3; border-radius: 14px; }")
                    .arg(Tokens::css(Tokens::of(isDark).raisedSurface))
                    .arg(m_hasImage ? QStringLiteral("1.5") : QStringLiteral("1"))
                    .arg(rgba(border)));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(10);
  auto* heading = new QLabel(title, this);
  AppTextStyles::bodyMedium(isDark).withWeight(700).applyTo(heading);
  column->addWidget(heading);

  auto* previewBox = new QFrame(this);
  previewBox->setObjectName(QStringLiteral("setupPreviewBox"));
  previewBox->setFixedHeight(180);
  previewBox->setStyleSheet(QStringLiteral("#setupPreviewBox { background: %1; border-radius: 10px; }")
                                .arg(Tokens::css(isDark ? ThemeColors::kDeepSlate : ThemeColors::kPaperFill)));
  auto* inside = new QVBoxLayout(previewBox);
  inside->setContentsMargins(8, 8, 8, 8);
  // Submitting is tested first, so the ring replaces even an existing image. In that state
  // hasImage() can be true while preview() is null, and callers must check the pointer.
  if (isSubmitting) {
    inside->addWidget(new ProgressRing(QStringLiteral("Loading"), 22, Tokens::light().brand, previewBox), 0,
                      Qt::AlignCenter);
  } else if (m_hasImage) {
    AppNetworkImage::Options o;
    o.address = address;
    o.fit = ImageFit::contain;
    // If the image cannot be shown, a photo icon takes its place, built under the parent that the
    // image widget passes in.
    o.fallback = [](QWidget* p) { return centredIcon(LineIcon::photo, 40, p); };
    m_preview = new AppNetworkImage(std::move(o), previewBox);
    inside->addWidget(m_preview);
  } else {
    inside->addWidget(centredIcon(icon, 56, previewBox));
  }
  column->addWidget(previewBox);

  auto* actionRow = new QHBoxLayout;
  actionRow->setSpacing(6);
  actionRow->addStretch();
  actionRow->addWidget(
      new IconView(m_hasImage ? LineIcon::refresh : LineIcon::cloudUpload, Tokens::light().brand, 18, this));
  // The label is kept as a member because actionText reads the wording back from it.
  m_action = new QLabel(m_hasImage ? QStringLiteral("Replace") : QStringLiteral("Upload"), this);
  AppTextStyles::bodyMedium(isDark).withWeight(600).withColor(Tokens::light().brand).applyTo(m_action);
  actionRow->addWidget(m_action);
  actionRow->addStretch();
  column->addLayout(actionRow);
}

QString SetupUploadCard::actionText() const { return m_action->text(); }

void SetupUploadCard::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  // Only a left-button release within the card counts, so pressing and then dragging off before
  // letting go cancels the tap.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_submitting && m_onTap) {
    m_onTap();
  }
}

// Space, Return and the keypad's Enter act like a click. Other keys, and these too while
// submitting, go to the base class so that they can travel on to the parent widget.
void SetupUploadCard::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !m_submitting && m_onTap) {
    m_onTap();
    return;
  }
  QFrame::keyPressEvent(event);
}

BrandingStepWidget::BrandingStepWidget(Inputs inputs, QWidget* parent) : QWidget(parent), m_inputs(std::move(inputs)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Without a business there is nothing to attach images to. The early return leaves both card
  // pointers null, so users of this step must test them.
  if (!m_inputs.business) {
    lockNotice = buildBrandingLockNotice();
    column->addWidget(lockNotice);
    return;
  }
  auto* note = new QLabel(QStringLiteral("Upload a transparent PNG for best results. Max 2 MB per file."), this);
  note->setWordWrap(true);
  AppTextStyles::bodySmall(m_inputs.isDark, true).applyTo(note);
  column->addWidget(note);
  column->addSpacing(20);
  column->addWidget(buildUploadCard(QStringLiteral("Brand logo"), LineIcon::photo, m_inputs.business->logoUrl, true));
  column->addSpacing(16);
  column->addWidget(
      buildUploadCard(QStringLiteral("Signature"), LineIcon::signature, m_inputs.business->signature, false));
}

QWidget* BrandingStepWidget::buildUploadCard(const QString& title, LineIcon icon, const std::optional<QString>& address,
                                             bool logo) {
  // The callback may hold the bare this pointer because the card is a child of this step and is
  // destroyed with it. The flag is captured to tell later which of the two images was tapped.
  auto* card = new SetupUploadCard(
      title, icon, address, m_inputs.isSubmitting, m_inputs.isDark, [this, logo] { handleImageSelection(logo); }, this);
  (logo ? logoCard : signatureCard) = card;
  return card;
}

QWidget* BrandingStepWidget::buildBrandingLockNotice() {
  auto* box = new QWidget(this);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 24, 16, 24);
  column->setSpacing(12);
  auto* badge = new QFrame(box);
  badge->setObjectName(QStringLiteral("setupLockBadge"));
  // A 64 by 64 box with a 32px radius is drawn as a circle.
  badge->setFixedSize(64, 64);
  badge->setStyleSheet(QStringLiteral("#setupLockBadge { background: %1; border-radius: 32px; }")
                           .arg(rgba(withAlpha(Tokens::light().brand, 0.1))));
  auto* badgeLayout = new QHBoxLayout(badge);
  badgeLayout->setContentsMargins(0, 0, 0, 0);
  badgeLayout->addWidget(new IconView(LineIcon::padlock, Tokens::light().brand, 30, badge), 0, Qt::AlignCenter);
  column->addWidget(badge, 0, Qt::AlignHCenter);
  auto* title = new QLabel(QStringLiteral("Branding is Locked"), box);
  AppTextStyles::h3(m_inputs.isDark).applyTo(title);
  column->addWidget(title, 0, Qt::AlignHCenter);
  auto* text = new QLabel(QStringLiteral("Please fill out and save your core business registration details first to "
                                         "unlock professional logo and signature uploads."),
                          box);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  AppTextStyles::bodyMedium(m_inputs.isDark, true).applyTo(text);
  column->addWidget(text);
  return box;
}

void BrandingStepWidget::handleImageSelection(bool logo) {
  // Repeats the card's own submitting check and also covers a missing picker, which would throw
  // when called.
  if (m_inputs.isSubmitting || !m_inputs.pickImage) return;
  // The coroutine gets a guarded pointer and its own copy of the picker, so it does not depend on
  // this widget staying alive.
  runDetached(pickAndHandOver(QPointer<BrandingStepWidget>(this), m_inputs.pickImage, logo), "branding image pick");
}

// Static on purpose: after the wait there may be no step left, so everything needed later is a
// parameter or a local. The guarded pointer turns null when the step is destroyed, but it must be
// live on entry, where the callback is copied from it.
QCoro::Task<> BrandingStepWidget::pickAndHandOver(QPointer<BrandingStepWidget> self, PickImage pick, bool logo) {
  // Taken before the wait: the step may be rebuilt while the picker is open.
  const auto handOver = logo ? self->m_inputs.onLogoSelected : self->m_inputs.onSignatureSelected;
  // The picker object stays in this coroutine's frame until the wait is over. That matters when it
  // is a lambda that is itself a coroutine, since its captures live in that object and not in its
  // task.
  QCoro::Task<std::optional<QString>> picking = pick();
  const std::optional<QString> path = co_await std::move(picking);
  // A cancelled pick ends quietly, without a warning.
  if (!path) co_return;
  // Only the name is compared, in lower case: "Logo.PNG" passes and "logo.jpg" does not. The
  // content of the file is not read here.
  if (path->toLower().endsWith(QLatin1String(".png"))) {
    // The copied callback runs even if the step has been rebuilt meanwhile, so a picked image is
    // not lost; what it refers to must therefore outlive the step.
    if (handOver) handOver(*path);
    co_return;
  }
  // The warning is shown only while the step still exists.
  if (self) AppToast::showWarning(QStringLiteral("Only PNG images are accepted!"));
}
