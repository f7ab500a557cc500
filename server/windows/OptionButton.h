#pragma once
// An option button whose caption wraps onto further lines within its height, as the
// logging-level captions must in the longer languages.

#include <QRadioButton>

namespace pelmora {

class OptionButton : public QRadioButton {
    Q_OBJECT
  public:
    using QRadioButton::QRadioButton;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

} // namespace pelmora
