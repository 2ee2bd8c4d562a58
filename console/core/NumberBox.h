#pragma once

#include <QAbstractSpinBox>

#include <optional>
#include <vector>

// A number box with its spin buttons. Digits are what may be typed, and a decimal point where the
// step is a fraction; a text with any other character is refused whole, typed or pasted. Keys that
// type no character (Delete, the editing shortcuts, selection) edit as in any box. Nothing is
// checked per key, as a number is typed one digit at a time: the dialog checks the box when it is
// left and at OK.
namespace console {

class NumberBox : public QAbstractSpinBox {
    Q_OBJECT

  public:
    // How the buttons behave at the ends of the range: stop there; wrap to the other end only from
    // exactly the end; or wrap from any value at or beyond it.
    enum class Wrap { kNever, kFromEnds, kAtOrBeyond };

    NumberBox(double minimum, double maximum, double step, Wrap wrap, QWidget* parent = nullptr);

    void SetMaximum(double maximum);
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    // The text as a number; none for a text that is none.
    std::optional<double> Number() const;
    // Whether the text is a number within the range and a whole number of steps.
    bool InRange() const;
    // The range message when the box holds no number it takes (the step too, for a number within the
    // range that is off it); false then.
    bool CheckRange() const;
    // Shows the number with at most 15 significant digits and no trailing zeros.
    void ShowNumber(double value);
    void ShowText(const QString& text);
    // Buttons that take the box as it stands themselves (OK, Cancel): a click on one of them is no
    // leaving.
    void SetSettledBy(std::vector<const QWidget*> buttons);

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // The person typed, pasted or stepped.
    void Edited();
    // The person moved the focus to another control of the window (another window taking the focus
    // is no leaving).
    void Left();

  protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& text, int& position) const override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool Decimal() const;

    double minimum_;
    double maximum_;
    double step_;
    Wrap wrap_;
    std::vector<const QWidget*> settledBy_;
};

// The text of a number as the dialogs write and show it.
QString NumberText(double value);

// Whether the box's focus-out is the person moving to another control of its window: neither another
// window taking the focus, nor a click on one of the buttons that settle the box themselves.
bool LeftByThePerson(const QWidget& box, const QFocusEvent& event,
                     const std::vector<const QWidget*>& settledBy);

}  // namespace console
