#include "console/core/NumberBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

#include "console/core/DeviceAccess.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"

namespace console {

namespace {

// A value within this of a whole number of steps is on the step's grid (0.1 is no exact double).
constexpr double kGridTolerance = 1e-6;
constexpr int kOffStep = 12009;

}  // namespace

NumberBox::NumberBox(double minimum, double maximum, double step, Wrap wrap, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum), step_(step), wrap_(wrap) {
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAccelerated(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, &NumberBox::Edited);
}

void NumberBox::SetMaximum(double maximum) {
    maximum_ = maximum;
}

std::optional<double> NumberBox::Number() const {
    bool ok = false;
    const double value = lineEdit()->text().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool NumberBox::InRange() const {
    const std::optional<double> number = Number();
    if (!number || *number < minimum_ || *number > maximum_) {
        return false;
    }
    const double steps = *number / step_;
    return std::abs(steps - std::round(steps)) < kGridTolerance;
}

// A number within the range that is off the step is told so, with the step: the range holds it.
bool NumberBox::CheckRange() const {
    if (InRange()) {
        return true;
    }
    const std::optional<double> number = Number();
    if (number && *number >= minimum_ && *number <= maximum_) {
        ShowTextMessage(
            LoadString(kOffStep).arg(NumberText(step_), NumberText(minimum_), NumberText(maximum_)),
            kWarning);
    } else {
        ShowOutOfRange(minimum_, maximum_);
    }
    return false;
}

void NumberBox::ShowNumber(double value) {
    lineEdit()->setText(NumberText(value));
}

void NumberBox::ShowText(const QString& text) {
    lineEdit()->setText(text);
}

void NumberBox::SetSettledBy(std::vector<const QWidget*> buttons) {
    settledBy_ = std::move(buttons);
}

void NumberBox::stepBy(int steps) {
    double value = Number().value_or(minimum_);
    for (; steps != 0; steps += steps > 0 ? -1 : 1) {
        const bool up = steps > 0;
        const double end = up ? maximum_ : minimum_;
        const bool beyond = up ? value >= end : value <= end;
        const bool wrap = wrap_ == Wrap::kFromEnds ? value == end : wrap_ == Wrap::kAtOrBeyond && beyond;
        const double next = wrap ? (up ? minimum_ : maximum_) : value + (up ? step_ : -step_);
        // Read back through the text each step, so that steps of 0.1 land exactly on the ends.
        value = NumberText(wrap_ == Wrap::kNever ? std::clamp(next, minimum_, maximum_) : next).toDouble();
    }
    ShowNumber(value);
    emit Edited();
}

// Room for the longest number of the range, and a digit more, as typed.
QSize NumberBox::sizeHint() const {
    QSize hint = QAbstractSpinBox::sizeHint();
    const QString widest = NumberText(minimum_).size() > NumberText(maximum_).size() ? NumberText(minimum_)
                                                                                     : NumberText(maximum_);
    hint.rwidth() += fontMetrics().horizontalAdvance(widest + '0');
    return hint;
}

QSize NumberBox::minimumSizeHint() const {
    return sizeHint();
}

QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const {
    return isEnabled() ? StepUpEnabled | StepDownEnabled : StepNone;
}

bool NumberBox::Decimal() const {
    return step_ != std::floor(step_);
}

// The key filter: any text of digits (with one decimal point in a box of fractions) may stand in
// the box, however far from the range; the range waits for the check.
QValidator::State NumberBox::validate(QString& text, int&) const {
    bool point = false;
    for (const QChar c : text) {
        if (c >= '0' && c <= '9') {
            continue;
        }
        if (c == '.' && Decimal() && !point) {
            point = true;
            continue;
        }
        return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    if (LeftByThePerson(*this, *event, settledBy_)) {
        emit Left();
    }
}

// A click on OK or Cancel is no leaving: the button about to act settles the box itself. Nor is a box
// that goes out of sight (its page turned, its dialog closing) left by the person.
bool LeftByThePerson(const QWidget& box, const QFocusEvent& event,
                     const std::vector<const QWidget*>& settledBy) {
    const Qt::FocusReason reason = event.reason();
    const QWidget* next = QApplication::focusWidget();
    const bool settling = reason == Qt::MouseFocusReason &&
                          std::find(settledBy.begin(), settledBy.end(), next) != settledBy.end();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !settling &&
           box.isVisible();
}

QString NumberText(double value) {
    return QString::number(value, 'g', 15);
}

}  // namespace console
