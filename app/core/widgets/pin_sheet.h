#pragma once

// The app lock's PIN sheet, one look wherever a bottom sheet asks for a PIN: a
// handle (phone widths only), a shield or a lock, the title and subtitle, the
// dots and the keypad, at most 450 wide and centred.
//
// PinSetupBottomSheet asks for a new PIN twice and hands it to its save (the
// settings' lock switch, the dashboard's offer). A sheet that checks a PIN
// builds the same column with PinSheetColumn::build.

#include "core/providers/provider.h"
#include "core/utils/pin_setup_entry.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class PinDotsRow;
class PinPad;
class PinSetupKeys;
class QLabel;

// The sheet's icon: a shield (setup) or a lock (check), in one colour.
class PinSheetIcon : public QWidget {
 public:
  PinSheetIcon(bool lock, QWidget* parent);
  void setColor(const QColor& color);
  [[nodiscard]] QColor color() const { return m_color; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_lock;
  QColor m_color;
};

struct PinSheetColumn {
  PinSheetIcon* icon = nullptr;
  QLabel* title = nullptr;
  QLabel* subtitle = nullptr;
  PinDotsRow* dots = nullptr;
  PinPad* pad = nullptr;

  // Lays the column out in the sheet; the labels are named prefix + "Title" and
  // "Subtitle", the keys prefix + "Key<digit>".
  static PinSheetColumn build(SurfacePanel* sheet, bool lockIcon, bool dark, const QString& labelPrefix,
                              const QString& keyPrefix);
  // The subtitle as a hint, or as an error in the danger colour.
  static void showSubtitle(QLabel* label, const QString& text, bool error, bool dark);
  // Opens the sheet over the context's page (a bottom sheet at most 640 wide: a
  // click outside, a drag down or Escape dismisses it) and gives it the keys.
  static void open(QWidget* context, QWidget* sheet, const QString& title);
};

class PinSetupBottomSheet : public SurfacePanel {
  Q_OBJECT

 public:
  struct Options {
    // Stores the PIN; throws when it could not be stored.
    std::function<QCoro::Task<>(QString pin)> save;
    // The toast once stored (while the sheet is still open).
    QString savedText;
    QString objectName = QStringLiteral("pinSetupSheet");
    QString keyPrefix = QStringLiteral("pinSetup");
  };

  PinSetupBottomSheet(ProviderContainer& container, Options options, QWidget* parent = nullptr);
  ~PinSetupBottomSheet() override;

  [[nodiscard]] const PinSetupEntry& entry() const;
  [[nodiscard]] PinPad* pad() const { return m_pad; }
  [[nodiscard]] PinDotsRow* dots() const { return m_dots; }
  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] QLabel* subtitleLabel() const { return m_subtitle; }

  // Opens the sheet (PinSheetColumn::open) under its first title.
  void open(QWidget* context);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void render();

  ProviderContainer& m_container;
  QString m_savedText;
  bool m_dark;
  PinSetupKeys* m_keys = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_subtitle = nullptr;
  PinDotsRow* m_dots = nullptr;
  PinPad* m_pad = nullptr;
};
