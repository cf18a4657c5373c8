#pragma once

// The serial field's input formatter: every edit's text in capitals, the
// cursor and selection where they were.

#include <QValidator>

class UpperCaseTextFormatter : public QValidator {
 public:
  explicit UpperCaseTextFormatter(QObject* parent = nullptr) : QValidator(parent) {}
  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};
