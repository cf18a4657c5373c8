/*
 * Turns the text into capitals during validation and accepts every input, so edits are rewritten
 * but never refused.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/upper_case_text_formatter.h"

QValidator::State UpperCaseTextFormatter::validate(QString& input, int&) const {
  input = input.toUpper();
  return Acceptable;
}

void UpperCaseTextFormatter::fixup(QString& input) const { input = input.toUpper(); }
