#include "quillet/entry/AccessibleControls.h"

#include "quillet/entry/LayoutEdit.h"
#include "quillet/entry/MaskEdit.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QValidator>

namespace quillet::entry {

const QString kRequiredDescription = QStringLiteral("Обязательное поле");

bool isRequiredField(const QWidget* field)
{
    if (const auto* edit = qobject_cast<const LayoutEdit*>(field))
        return edit->emptyColor() == LayoutEdit::kLightYellow;
    if (const auto* date = qobject_cast<const MaskEdit*>(field))
        return date->isRequired();
    return false;
}

namespace {

// Orca hears a field's text run by run of its attributes, up to the end of the last run: a run
// that ended where it started lost the last character ("Ивано"). The fields have no attributes:
// one run covers the text.
QString wholeTextRun(int length, int offset, int* startOffset, int* endOffset)
{
    if (offset < 0 || offset > length) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    *startOffset = 0;
    *endOffset = length;
    return QString();
}

// A list: the name is its label (its accessible name, or the label it is the buddy of), the value
// the item shown; a list with no label at all is named by its item, as before. Its children are
// Qt's own: the list of its items, and the field of an editable list. A list that is not typed
// in reads the item shown as its text too, where a screen reader looks for it (Qt 6.4 tells no
// selection over AT-SPI).
constexpr const char* kTellsChoice = "quilletTellsChoice";

class NamedComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NamedComboBox(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
        // The item chosen by the arrow keys is heard at once: Orca passes over the change of a
        // list's name and, with no selection told by Qt 6.4, of its items. The item chosen is
        // told as the focus, as a list opened would tell it; the focus stays in the list. (Once
        // for a list, however often Qt makes its interface anew.)
        if (combo->property(kTellsChoice).toBool())
            return;
        combo->setProperty(kTellsChoice, true);
        // The item chosen is the selected one among the list's items, whether or not the list is
        // open, so that a screen reader browsing the items finds which is chosen.
        const auto selectChosen = [combo] {
            QItemSelectionModel* selection
                = combo->view() != nullptr ? combo->view()->selectionModel() : nullptr;
            const QModelIndex chosen
                = combo->model()->index(combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
            if (selection != nullptr && chosen.isValid() && !selection->isSelected(chosen))
                selection->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect);
        };
        selectChosen();
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, selectChosen);
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
            if (combo->isEditable() || !combo->hasFocus() || index < 0 || !QAccessible::isActive())
                return;
            QAccessibleInterface* items = QAccessible::queryAccessibleInterface(combo->view());
            QAccessibleInterface* item = items != nullptr && items->tableInterface() != nullptr
                ? items->tableInterface()->cellAt(index, combo->modelColumn())
                : nullptr;
            if (item == nullptr || items->indexOfChild(item) < 0)
                return;
            QAccessibleEvent chosen(combo->view(), QAccessible::Focus);
            chosen.setChild(items->indexOfChild(item));
            QAccessible::updateAccessibility(&chosen);
        });
    }

    int childCount() const override { return combo()->lineEdit() != nullptr ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->lineEdit() != nullptr)
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        const QString text = QAccessibleWidget::text(t);
        return t == QAccessible::Name && text.isEmpty() ? combo()->currentText() : text;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = combo()->isEditable();
        s.expandable = true;
        s.expanded = combo()->view() != nullptr && combo()->view()->isVisible();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList { showMenuAction(), pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && !combo()->isEditable())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTextInterface, over the item shown.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = combo()->currentText();
        if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size())
            return QString();
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(combo()->currentText().size()); }
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        return textPiece(combo()->currentText(), offset, boundary, TextPiece::Before, startOffset, endOffset);
    }
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        return textPiece(combo()->currentText(), offset, boundary, TextPiece::At, startOffset, endOffset);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        return textPiece(combo()->currentText(), offset, boundary, TextPiece::After, startOffset, endOffset);
    }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        return wholeTextRun(characterCount(), offset, startOffset, endOffset);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

// The pieces of a one-line text a screen reader reads by: characters, words (a run of letters
// or digits, or what lies between two such runs), sentences, or the whole line. Found by walking
// the text's boundaries from its start, so every offset and every kind of piece gets an answer.
QList<int> pieceBoundaries(const QString& text, QAccessible::TextBoundaryType boundary)
{
    QList<int> bounds { 0 };
    if (text.isEmpty())
        return bounds;
    const auto add = [&bounds](int position) {
        if (position > bounds.back())
            bounds.append(position);
    };
    if (boundary == QAccessible::CharBoundary || boundary == QAccessible::WordBoundary
        || boundary == QAccessible::SentenceBoundary) {
        const QTextBoundaryFinder::BoundaryType type = boundary == QAccessible::CharBoundary
            ? QTextBoundaryFinder::Grapheme
            : boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                    : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(type, text);
        // Each step moves forward; the finder ends at -1 past the end.
        for (qsizetype p = finder.toNextBoundary(); p > 0 && p < text.size(); p = finder.toNextBoundary())
            if (boundary != QAccessible::WordBoundary
                || (finder.boundaryReasons()
                    & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)))
                add(int(p));
    }
    add(int(text.size()));
    return bounds;
}

} // namespace

QString textPiece(const QString& text, int offset, QAccessible::TextBoundaryType boundary, TextPiece which,
    int* startOffset, int* endOffset)
{
    const int length = int(text.size());
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > length)
        return QString();
    const QList<int> bounds = pieceBoundaries(text, boundary);
    const int pieces = int(bounds.size()) - 1;
    // The piece the offset lies in; the end of the text lies after the last character, and in
    // the last word, sentence or line.
    int at = pieces;
    for (int k = 0; k < pieces; ++k)
        if (offset < bounds[k + 1]) {
            at = k;
            break;
        }
    if (at == pieces && boundary != QAccessible::CharBoundary && pieces > 0)
        at = pieces - 1;
    const int k = which == TextPiece::Before ? at - 1 : which == TextPiece::After ? at + 1 : at;
    if (k < 0) {
        *startOffset = *endOffset = 0;
        return QString();
    }
    if (k >= pieces) {
        *startOffset = *endOffset = length;
        return QString();
    }
    *startOffset = bounds[k];
    *endOffset = bounds[k + 1];
    return text.mid(*startOffset, *endOffset - *startOffset);
}

namespace {

// Every one-line field: Qt's own interface of a line edit asked for the word at the end of its
// text never answers, and a screen reader asks for it on every Ctrl+Right. The text read is the
// text shown (the mask's blanks in a date field, dots in a password field).
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !edit()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->displayText();
        const QString text = QAccessibleWidget::text(t);
        // Qt has no state for a field that must be filled in: the description says it.
        if (t == QAccessible::Description && isRequiredField(edit()))
            return text.isEmpty() ? kRequiredDescription : kRequiredDescription + QStringLiteral(". ") + text;
        return text;
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        QString value = text;
        int position = 0;
        if (edit()->validator() != nullptr
            && edit()->validator()->validate(value, position) != QValidator::Acceptable)
            return;
        edit()->setText(value);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        s.supportsAutoCompletion = edit()->completer() != nullptr;
        return s;
    }

    // QAccessibleTextInterface, over the text as shown.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = *startOffset + int(edit()->selectedText().size());
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { edit()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = edit()->displayText();
        if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size())
            return QString();
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->displayText().size()); }
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        return textPiece(edit()->displayText(), offset, boundary, TextPiece::Before, startOffset, endOffset);
    }
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        return textPiece(edit()->displayText(), offset, boundary, TextPiece::At, startOffset, endOffset);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        return textPiece(edit()->displayText(), offset, boundary, TextPiece::After, startOffset, endOffset);
    }
    QRect characterRect(int offset) const override
    {
        const QFontMetrics metrics(edit()->font());
        const QString shown = edit()->displayText();
        const QRect inside = edit()->contentsRect();
        const int x = inside.left() + edit()->textMargins().left() + 2
            + metrics.horizontalAdvance(shown.left(offset));
        const int width
            = offset >= 0 && offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
        const QRect local(x, inside.top(), width, inside.height());
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        return wholeTextRun(characterCount(), offset, startOffset, endOffset);
    }

    // QAccessibleEditableTextInterface: as if typed, so the field's own rules apply.
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        edit()->setSelection(startOffset, endOffset - startOffset);
        edit()->insert(text);
    }

protected:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

// The masked date field: its text as shown ("01.02.____"), and no value until a digit is typed.
class DateFieldAccessible : public LineEditAccessible {
public:
    explicit DateFieldAccessible(MaskEdit* edit)
        : LineEditAccessible(edit)
    { }

    using LineEditAccessible::text;

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            const QString shown = static_cast<MaskEdit*>(edit())->maskedText();
            return std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.isDigit(); }) ? shown
                                                                                                : QString();
        }
        return LineEditAccessible::text(t);
    }
};

QAccessibleInterface* accessibleControl(const QString& className, QObject* object)
{
    if (auto* date = qobject_cast<MaskEdit*>(object))
        return new DateFieldAccessible(date);
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return new LineEditAccessible(edit);
    // Lists are often looked at while they are built, before they are named: the name is read
    // when asked for, so every list is taken here.
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return new NamedComboBox(combo);
    // Reached with the name of the first class up the line that Qt has an interface for. A
    // screen reader takes a frame for another window and goes silent inside it: the window is
    // the one frame, a frame inside it is a panel, and a group of controls under a caption (a
    // frame the program names) is a grouping of that name.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget != nullptr && className == QStringLiteral("QWidget"))
        return new QAccessibleWidget(widget, widget->isWindow() ? QAccessible::Window : QAccessible::Pane);
    // The pages of the window's tabs lie in a stack, which Orca named before every page's control
    // ("layered pane"): a panel, which it passes over.
    if (widget != nullptr && className == QStringLiteral("QStackedWidget"))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    if (widget != nullptr && className == QStringLiteral("QFrame"))
        return new QAccessibleWidget(
            widget, widget->accessibleName().isEmpty() ? QAccessible::Pane : QAccessible::Grouping);
    return nullptr;
}

} // namespace

namespace {

QAccessible::UpdateHandler g_nextUpdateHandler = nullptr;
QPointer<QObject> g_toldFocus;

void tellScreenReader(QAccessibleEvent* event);

// The control last told as having the focus, or the field it shows (an editable list's field).
bool isToldFocus(QObject* object)
{
    if (g_toldFocus == nullptr)
        return false;
    if (object == g_toldFocus)
        return true;
    auto* field = qobject_cast<QWidget*>(object);
    auto* told = qobject_cast<QWidget*>(g_toldFocus.data());
    return field != nullptr && told != nullptr
        && (field->focusProxy() == told || told->focusProxy() == field || field->parentWidget() == told);
}

// Passes an event on to whoever took the events before (Qt's bridge to the screen reader, when
// nobody did): called again with no handler, Qt gives it to its bridge.
void passOn(QAccessibleEvent* event)
{
    if (g_nextUpdateHandler != nullptr) {
        g_nextUpdateHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(tellScreenReader);
}

// A field given the focus moves its caret (or selects its text) before Qt tells that it has the
// focus, and a grid's cell editor is filled before it takes the focus. Orca then takes that field
// for the focus in silence, and says nothing when the focus is told: an empty field or a cell was
// entered unheard. The caret, selection and text of a field are told only once its focus was:
// a field without the focus has nothing a screen reader says.
void tellScreenReader(QAccessibleEvent* event)
{
    const QAccessible::Event type = event->type();
    if (type == QAccessible::Focus) {
        // A grid that takes the focus is heard at its current cell (column and text), not as a
        // bare table; and a grid whose row numbers are hidden is told its cell by Qt one column
        // off (Qt counts the hidden numbers in one place and not in the other): the cell is
        // found anew.
        if (auto* grid = qobject_cast<QAbstractItemView*>(event->object());
            grid != nullptr && grid->hasFocus()) {
            const QModelIndex current = grid->currentIndex();
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
            QAccessibleInterface* cell
                = current.isValid() && table != nullptr && table->tableInterface() != nullptr
                ? table->tableInterface()->cellAt(current.row(), current.column())
                : nullptr;
            if (cell != nullptr && table->indexOfChild(cell) >= 0) {
                QAccessibleEvent cellFocus(grid, QAccessible::Focus);
                cellFocus.setChild(table->indexOfChild(cell));
                g_toldFocus = grid;
                passOn(&cellFocus);
                return;
            }
        }
    }
    if (type == QAccessible::Focus) {
        g_toldFocus = event->object();
    } else if ((type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged
                   || type == QAccessible::TextInserted || type == QAccessible::TextRemoved
                   || type == QAccessible::TextUpdated)
        && qobject_cast<QLineEdit*>(event->object()) != nullptr && !isToldFocus(event->object())) {
        return;
    } else if (type == QAccessible::TableModelChanged) {
        // Qt has given it to the table's interface already, before any handler; its bridge
        // tells a screen reader nothing of it, and a second pass would move the table's cells
        // twice.
        return;
    }
    passOn(event);
}

} // namespace

void installAccessibleControls()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleControl);
    g_nextUpdateHandler = QAccessible::installUpdateHandler(tellScreenReader);
}

void nameScrollBar(QScrollBar* bar)
{
    if (!bar->accessibleName().isEmpty())
        return;
    // A scroll area keeps its bars in containers of its own.
    const QWidget* area = bar->parentWidget();
    while (area != nullptr && qobject_cast<const QAbstractScrollArea*>(area) == nullptr)
        area = area->parentWidget();
    QString what;
    if (area != nullptr) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(area));
        what = accessible != nullptr ? accessible->text(QAccessible::Name) : area->accessibleName();
    }
    const QString scrolls = bar->orientation() == Qt::Vertical ? QStringLiteral("Прокрутка")
                                                               : QStringLiteral("Прокрутка по ширине");
    bar->setAccessibleName(what.isEmpty() ? scrolls : scrolls + QStringLiteral(": ") + what);
}

} // namespace quillet::entry
