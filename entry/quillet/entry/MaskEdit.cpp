/*
 * Presents a date through an input mask and reads and writes it with spaces in the blank positions
 * instead of the mask's '_' blanks. setMaskedText starts from kBlankDate and copies in only digits
 * that fall on blank positions. Clicks into a blank date move the cursor to the start, and leaving
 * for another field emits exited.
 */
#include "quillet/entry/MaskEdit.h"

#include "quillet/Declaration.h"
#include "quillet/entry/FieldExit.h"

#include <QFocusEvent>

namespace quillet::entry {

namespace {
// "0" takes a digit or leaves a blank, so a date can be typed in part; "_" shows the blanks.
const QString kDateMask = QStringLiteral("00.00.0000;_");
constexpr QChar kShownBlank = u'_';
} // namespace

MaskEdit::MaskEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setInputMask(kDateMask);
}

QString MaskEdit::maskedText() const
{
    QString text = displayText();
    text.replace(kShownBlank, u' ');
    return text;
}

void MaskEdit::setMaskedText(const QString& text)
{
    QString shown = kBlankDate;
    shown.replace(u' ', kShownBlank);
    // For example, "12.0 .1990" becomes "12.0_.1990": the space and the dots keep the blank date's
    // characters, and each digit fills its blank.
    for (qsizetype i = 0; i < shown.size() && i < text.size(); ++i)
        if (shown.at(i) == kShownBlank && text.at(i) >= u'0' && text.at(i) <= u'9')
            shown[i] = text.at(i);
    setText(shown);
}

void MaskEdit::setBackground(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

QColor MaskEdit::background() const
{
    return palette().color(QPalette::Base);
}

void MaskEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // The base click has already placed the cursor; it is moved to 0 only while the field reads as
    // kBlankDate.
    if (maskedText() == kBlankDate)
        setCursorPosition(0);
}

void MaskEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (movesBetweenFields(this, event->reason()))
        Q_EMIT exited();
}

} // namespace quillet::entry
