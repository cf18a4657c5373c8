#pragma once

// The multi-line editor for terms and conditions and for payment details: a
// plain text field with list continuation (SmartListTextEditingController), a
// list toolbar (bullets, numbers, check marks, indentation, clearing a line's
// marker), ready-made texts to insert (chips while the field is empty, and a
// sheet of templates), and "Clear All". The text stays plain text.

#include "core/widgets/line_icons.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QFrame;
class QLabel;
class QPushButton;
class QRegularExpression;
class QTextEdit;
class MouseHorizontalScroll;
class SmartListTextEditingController;

struct TermsTemplate {
  QString title;
  QString desc;
  QString content;
};

// One toolbar action: an icon with its label as tooltip and accessible name.
class ToolbarButton : public QToolButton {
 public:
  ToolbarButton(LineIcon icon, const QString& label, bool isDark, std::function<void()> action,
                QWidget* parent = nullptr);
};

class SmartTermsEditor : public QWidget {
 public:
  struct Params {
    QString label;
    QString hintText;
    // Created, owned and released by the embedding screen.
    SmartListTextEditingController* controller = nullptr;
    // After every typed change and every change the editor makes.
    std::function<void(const QString&)> onChanged;
    std::optional<int> maxLines;
    int minLines = 4;
    // Replaces the built-in templates when given.
    std::optional<QList<TermsTemplate>> templates;
    std::optional<QString> replaceConfirmMessage;
    bool isDark = false;
  };

  explicit SmartTermsEditor(Params params, QWidget* parent = nullptr);

  // The nine built-in templates, in order.
  [[nodiscard]] static const QList<TermsTemplate>& builtInTemplates();
  [[nodiscard]] const QList<TermsTemplate>& effectiveTemplates() const;

  // Asks "Insert Template?" (always); "Insert" replaces the whole text with the
  // content and gives the focus to the field.
  QCoro::Task<> insertTemplate(QString content);
  // Opens the sheet of templates; a picked one goes through insertTemplate.
  QCoro::Task<> openTemplateSheet();
  void toggleLinePrefix(const QRegularExpression& pattern, const QString& prefix);
  void indentLine();
  void clearLineFormatting();
  void clearAll();

  [[nodiscard]] QTextEdit* field() const { return m_field; }
  [[nodiscard]] QPushButton* clearAllButton() const { return m_clearAll; }
  // The template chips' row, shown only while the text is empty.
  [[nodiscard]] QWidget* templateChips() const;
  [[nodiscard]] QList<QAbstractButton*> toolbarButtons() const { return m_toolbarButtons; }
  // The field's height limits in lines (shown lines: at least the first, at
  // most the second; none for no limit).
  [[nodiscard]] std::pair<int, std::optional<int>> lineLimits() const;
  [[nodiscard]] int lineHeight() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static QCoro::Task<> insertTemplateOf(QPointer<SmartTermsEditor> editor, QString content);
  static QCoro::Task<> openTemplateSheetOf(QPointer<SmartTermsEditor> editor);
  void syncFromField();
  void showValue();
  void changed();
  void refresh();
  void fitHeight();

  Params m_params;
  QPointer<SmartListTextEditingController> m_controller;
  QTextEdit* m_field = nullptr;
  QFrame* m_box = nullptr;
  QPushButton* m_clearAll = nullptr;
  MouseHorizontalScroll* m_chips = nullptr;
  QList<QAbstractButton*> m_toolbarButtons;
  bool m_syncing = false;
  bool m_hadCaret = false;
};
