#pragma once
// Gives a window's buttons, labels and option buttons their texts in CurrentLanguage by
// the text numbers in their tags, and records the language in the window's own tag so the
// work is done once per language.

class QWidget;

namespace pelmora {

void LocalizeForm(QWidget& window);

} // namespace pelmora
