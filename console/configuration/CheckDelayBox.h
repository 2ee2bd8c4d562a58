#pragma once

#include <QSpinBox>

#include <optional>
#include <vector>

namespace console {

// A NetWare check delay of the card. The arrows and the Up and Down keys step it by 5 while the
// result stays within the page's bounds (a step past one leaves the value where it is). A typed value
// is taken as it is typed, however far from those bounds: the card says whether it takes it. What
// the card holds is shown as it is, so that a box nobody touched still holds the card's own value and
// OK leaves it alone. What the person typed or stepped stays in the box when the card's value is read
// again. A box the person emptied stays empty (it holds no number, not the last one typed): leaving
// it says so, and it writes nothing.
class CheckDelayBox : public QSpinBox {
  public:
    static constexpr int kCardLeast = 1;
    static constexpr int kStep = 5;

    CheckDelayBox(int stepFloor, int stepCeiling, QWidget* parent = nullptr);
    // The card's value, shown unless the person gave the box one.
    void ShowCardValue(int value);
    // The value the person gave the box, when it is not the card's (as far as it is known); none for
    // an empty box.
    std::optional<int> Typed() const;
    bool Empty() const;
    // The message that the box holds no number.
    static void TellEmpty();
    // Buttons that take the box as it stands themselves (OK, Cancel): a click on one is no leaving.
    void SetSettledBy(std::vector<const QWidget*> buttons);
    void stepBy(int steps) override;

  protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool Reaches(int value) const;

    int stepFloor_;
    int stepCeiling_;
    std::optional<int> cardValue_;
    std::vector<const QWidget*> settledBy_;
    bool edited_ = false;
    bool showingCard_ = false;
};

}  // namespace console
