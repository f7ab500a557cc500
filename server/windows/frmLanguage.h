#pragma once
// The language picker: seven flags with a phrase each, written in its own language. A
// click on a flag or its phrase chooses that language and hides the picker.

#include <QDialog>
#include <array>

class QLabel;
class QScrollBar;

namespace pelmora {

class frmLanguage : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kRows = 7;

    explicit frmLanguage(QWidget* parent = nullptr);

    // Shows a picker modally and returns once it is hidden or closed (start-up's first run).
    static void ShowModal();

    // Row i: sets CurrentLanguage and CurrentLanguageCode, saves LANGUAGE1 once the
    // configuration is in place, and hides the picker.
    void Choose(int row);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateRow(int row);
    void CreateScrollBar();

    QWidget* picFrame_ = nullptr;
    std::array<QLabel*, kRows> pic_{};
    std::array<QLabel*, kRows> lbl_{};
    QScrollBar* VScroll1_ = nullptr;
};

} // namespace pelmora
