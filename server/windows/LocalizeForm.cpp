#include "LocalizeForm.h"

#include <QAbstractButton>
#include <QLabel>

#include "common/LeadingNumber.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowKit.h"
#include "server/common/Globals.h"
#include "server/localization/Languages.h"

namespace pelmora {

namespace {

constexpr int16_t kUsEnglish = 1;

// Empty, "0" and texts that do not begin with a number all count as 0.
int32_t TagNumber(const QWidget& widget) {
    Result<int32_t> n = RoundToInt32(LeadingNumber(kit::Tag(widget)));
    return n ? *n : 0;
}

// Only these kinds carry captions of the string table; a picture is a label with a
// pixmap and keeps what it shows.
bool IsLocalizable(const QWidget& control) {
    // Command buttons (with or without a picture) and option buttons.
    if (qobject_cast<const QAbstractButton*>(&control)) return true;
    const auto* label = qobject_cast<const QLabel*>(&control);
    return label && label->pixmap().isNull();
}

void SetCaption(QWidget& control, const QString& caption) {
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) button->setText(caption);
    if (auto* label = qobject_cast<QLabel*>(&control)) label->setText(caption);
}

} // namespace

void LocalizeForm(QWidget& window) {
    if (TagNumber(window) == CurrentLanguage) return;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!IsLocalizable(*control)) continue;
        const int32_t n = TagNumber(*control);
        if (n == 0) continue;
        SetCaption(*control, qt::ToQString(LoadText("error", "", n, 0)));
        control->setToolTip(CurrentLanguage == kUsEnglish
                                ? QString()
                                : qt::ToQString(LoadText("error", "", n, kUsEnglish)));
    }
    kit::SetTag(window, std::to_string(CurrentLanguage));
}

} // namespace pelmora
