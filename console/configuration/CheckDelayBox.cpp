#include "console/configuration/CheckDelayBox.h"

#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "console/core/Messages.h"
#include "console/core/NumberBox.h"

namespace console {

namespace {

constexpr int kEmptyDelay = 9425;

}  // namespace

CheckDelayBox::CheckDelayBox(int stepFloor, int stepCeiling, QWidget* parent)
    : QSpinBox(parent), stepFloor_(std::max(stepFloor, kCardLeast)), stepCeiling_(stepCeiling) {
    // Any number of digits the card's integer holds may be typed.
    setRange(0, std::numeric_limits<std::int32_t>::max());
    setSingleStep(kStep);
    setMinimumWidth(90);
    // Any value but the card's is the person's: typed, stepped, pasted or wheeled.
    connect(this, &QSpinBox::valueChanged, this, [this] { edited_ = edited_ || !showingCard_; });
    // An emptied box is cleared: the spin box then keeps it empty, where it would put back its last
    // value at Enter, at leaving and when OK reads it.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.trimmed().isEmpty()) {
            clear();
        }
    });
}

// The range widens to take in a card's value below 0.
void CheckDelayBox::ShowCardValue(int value) {
    cardValue_ = value;
    showingCard_ = true;
    setMinimum(std::min(value, 0));
    if (!edited_) {
        setValue(value);
    }
    showingCard_ = false;
}

std::optional<int> CheckDelayBox::Typed() const {
    return edited_ && !Empty() && value() != cardValue_ ? std::optional<int>(value()) : std::nullopt;
}

bool CheckDelayBox::Empty() const {
    return cleanText().trimmed().isEmpty();
}

void CheckDelayBox::TellEmpty() {
    ShowMessage(kEmptyDelay, kWarning);
}

void CheckDelayBox::SetSettledBy(std::vector<const QWidget*> buttons) {
    settledBy_ = std::move(buttons);
}

void CheckDelayBox::focusOutEvent(QFocusEvent* event) {
    QSpinBox::focusOutEvent(event);
    if (Empty() && LeftByThePerson(*this, *event, settledBy_)) {
        TellEmpty();
    }
}

bool CheckDelayBox::Reaches(int value) const {
    return value >= stepFloor_ && value <= stepCeiling_;
}

void CheckDelayBox::stepBy(int steps) {
    const int next = value() + steps * kStep;
    if (Reaches(next)) {
        setValue(next);
    }
}

QAbstractSpinBox::StepEnabled CheckDelayBox::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (Reaches(value() + kStep)) {
        enabled |= StepUpEnabled;
    }
    if (Reaches(value() - kStep)) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

}  // namespace console
