#pragma once

// Tab in the multi-line fields of a form: Tab and Shift+Tab move to the next and
// the previous control, as in every one-line field, so a keyboard user is never
// caught in a notes box; Ctrl+Tab types a tab character where one is wanted.

class QPlainTextEdit;
class QTextEdit;

namespace MultiLineTab {

void apply(QPlainTextEdit* field);
void apply(QTextEdit* field);

}  // namespace MultiLineTab
