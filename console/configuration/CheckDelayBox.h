#pragma once

#include <QSpinBox>

#include <optional>

namespace console {

// A NetWare check delay of the card. The arrows and the Up and Down keys step it by 5 while the
// result stays within the page's bounds (a step past one leaves the value where it is). A typed value
// is taken as it is typed, however far from those bounds: the card says whether it takes it. What
// the card holds is shown as it is, so that a box nobody touched still holds the card's own value and
// OK leaves it alone. What the person typed or stepped stays in the box when the card's value is read
// again.
class CheckDelayBox : public QSpinBox {
  public:
    static constexpr int kCardLeast = 1;
    static constexpr int kStep = 5;

    CheckDelayBox(int stepFloor, int stepCeiling, QWidget* parent = nullptr);
    // The card's value, shown unless the person gave the box one.
    void ShowCardValue(int value);
    // The value the person gave the box, when it is not the card's (as far as it is known).
    std::optional<int> Typed() const;
    void stepBy(int steps) override;

  protected:
    StepEnabled stepEnabled() const override;

  private:
    bool Reaches(int value) const;

    int stepFloor_;
    int stepCeiling_;
    std::optional<int> cardValue_;
    bool edited_ = false;
    bool showingCard_ = false;
};

}  // namespace console
