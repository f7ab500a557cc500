/*
 * Paints a radio button by hand so that its caption can wrap: the style draws the indicator, and
 * the caption takes the width left beside it. Painting and hit testing both work on the whole
 * control.
 */
#include "OptionButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace pelmora {

void OptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();

    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    indicator.rect.moveTop((height() - indicator.rect.height()) / 2);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);

    QRect caption = rect();
    caption.setLeft(indicator.rect.right() +
                    style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The frame follows the rectangle the wrapped text really takes, not the whole caption
        // area, so the alignment flags must equal those of drawText above.
        focus.rect = painter.boundingRect(
            caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// The whole control answers a click, the wrapped caption included.
bool OptionButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

} // namespace pelmora
