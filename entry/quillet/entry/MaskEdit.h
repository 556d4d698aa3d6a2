#pragma once

#include <QColor>
#include <QLineEdit>

namespace quillet::entry {

// The masked field of a date of birth: "dd.mm.yyyy" with only digits in the blanks. Its text is
// read as the form shows it with every blank position a space, so an untouched field reads
// "  .  .    " and a half-typed one "12.0 .    ".
class MaskEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit MaskEdit(QWidget* parent = nullptr);

    QString maskedText() const;
    // Digits go to their positions; anything else leaves its position blank.
    void setMaskedText(const QString& text);

    void setBackground(const QColor& color);
    QColor background() const;
    // A date the statement cannot do without (the declarant's birth date).
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

Q_SIGNALS:
    // The user left the field (the focus moved to another control of the window).
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    // A click into an untouched field starts the date at its first digit, wherever it lands.
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_required = false;
};

} // namespace quillet::entry
