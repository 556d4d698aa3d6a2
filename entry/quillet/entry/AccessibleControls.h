#pragma once

#include <QAccessible>
#include <QString>

class QScrollBar;
class QWidget;

namespace quillet::entry {

// A field that must be filled in (shown yellow while empty): a screen reader hears it in the
// field's description, which starts with this.
extern const QString kRequiredDescription;
bool isRequiredField(const QWidget* field);

enum class TextPiece { Before, At, After };

// The piece of a one-line text (a character, a word or the space between two, a sentence, the
// line) at an offset, or the one before or after it, with where it starts and ends. The end of
// the text lies after the last character and in the last word, sentence and line; a piece
// before the first or after the last is empty at the start or the end; an offset outside the
// text gets an empty piece at -1. Every one-line field answers a screen reader with it.
QString textPiece(const QString& text, int offset, QAccessible::TextBoundaryType boundary, TextPiece which,
    int* startOffset, int* endOffset);

// What a screen reader is told about the window's controls: a list is named by its label (its
// accessible name) and not by the item it shows, which is its value; every one-line field reads
// its text with textPiece(); a date field not yet typed in has no value (rather than the mask's
// bare "..").
// Installed once per program; later calls do nothing.
void installAccessibleControls();

// Names a scroll bar that has no name of its own after what it scrolls: "Прокрутка: Таблица"
// (across: "Прокрутка по ширине: …"), or "Прокрутка" where that has no name either.
void nameScrollBar(QScrollBar* bar);

} // namespace quillet::entry
