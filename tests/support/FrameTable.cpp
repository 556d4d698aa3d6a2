/*
 * Drives a real table frame in a shown window the way a user would. Each TableStep becomes focus
 * changes, key presses, mouse clicks or typing on the frame's grid and its named controls. Results
 * are read back as '|'-joined rows, the current cell and the recorded messages. Steps number rows
 * from 1 and QTableWidget from 0, so grid calls subtract one and current() adds it back. Keyboard
 * steps need focus, which is why the constructor insists the window become active.
 */
#include "FrameTable.h"

#include "Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet::testing {

MessageAnswer TableMessages::show(const Message& message)
{
    // The zero-delay timer accepts the modal box once exec's event loop runs, so the test is not
    // blocked, yet the focus still leaves the grid and comes back.
    if (boxes) {
        QMessageBox box(QMessageBox::Critical, message.caption, message.text);
        QTimer::singleShot(0, &box, &QMessageBox::accept);
        box.exec();
    }
    return RecordingMessages::show(message);
}

FrameTable::FrameTable(TableKind kind)
    : frame(new entry::TableFrame(
        messageLog, [] { return kTableToday; }, &window))
    , outside(new QLineEdit(&window))
    , m_banks(sampleBanks())
    , m_currencies(sampleCurrencies())
{
    frame->configure(kind, { -1, -1, -1, -1, -1, -1 });
    // Only the accounts table gets the bank and currency directories, and only the participation
    // table is switched into panel mode.
    if (kind == TableKind::Accounts)
        frame->setDirectories(&m_banks, &m_currencies);
    if (kind == TableKind::Participation)
        frame->enterPanelMode();
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(frame);
    layout->addWidget(outside);
    window.resize(900, 600);
    window.show();
    // Typing and focus steps need an active window, so a window that never activates ends the run
    // instead of letting later steps run without focus.
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("the window did not become active");
}

QStringList FrameTable::rows() const
{
    QStringList result;
    // Rows run from 1 to rowCount inclusive, the same numbering the steps use; each row becomes
    // its cells joined by '|', so an empty cell leaves two separators side by side.
    for (int r = 1; r <= frame->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < entry::TableFrame::kColumnCount; ++c)
            cells.append(frame->cell(c, r));
        result.append(cells.join(u'|'));
    }
    return result;
}

void FrameTable::settle()
{
    QApplication::processEvents();
}

std::optional<TableCell> FrameTable::current() const
{
    const QModelIndex index = grid()->currentIndex();
    if (!index.isValid())
        return std::nullopt;
    return TableCell { index.column(), index.row() + 1 };
}

bool FrameTable::typeInto(int column, int row, const QString& text)
{
    grid()->setFocus(Qt::MouseFocusReason);
    grid()->setCurrentCell(row - 1, column);
    // If the grid did not move to the requested cell, the step fails rather than typing into
    // another one.
    if (grid()->currentRow() != row - 1 || grid()->currentColumn() != column)
        return false;
    QTest::keyClick(grid(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // F2 must have opened a line editor that holds the focus; if the focus is on the outside field
    // or on no line editor, nothing is typed.
    if (!editor || editor == outside)
        return false;
    typeText(editor, text);
    return true;
}

void FrameTable::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void FrameTable::selectRow(int row)
{
    grid()->setFocus(Qt::MouseFocusReason);
    grid()->setCurrentCell(row - 1, 1);
    grid()->setRangeSelected(QTableWidgetSelectionRange(row - 1, 1, row - 1, 5), true);
}

bool FrameTable::take(const TableStep& step)
{
    using Kind = TableStep::Kind;
    switch (step.kind) {
    case Kind::Type:
        return typeInto(step.cell.column, step.cell.row, step.text);
    case Kind::TypeOn: {
        // Into the editor the keyboard is in, wherever the focus has taken it.
        const auto editing = [this] {
            QWidget* focus = QApplication::focusWidget();
            return focus != outside && qobject_cast<QLineEdit*>(focus);
        };
        // Waits up to one second for the focus to reach a line editor other than the outside
        // field.
        if (!QTest::qWaitFor(editing, 1000))
            return false;
        typeText(QApplication::focusWidget(), step.text);
        return true;
    }
    case Kind::Tab:
        press(Qt::Key_Tab);
        return true;
    case Kind::Go:
        grid()->setCurrentCell(step.cell.row - 1, step.cell.column);
        return true;
    case Kind::Leave:
        outside->setFocus(Qt::TabFocusReason);
        return true;
    case Kind::Add:
        QTest::mouseClick(control<QPushButton>(QStringLiteral("addRowButton")), Qt::LeftButton);
        return true;
    case Kind::Delete:
        selectRow(step.number);
        QTest::mouseClick(control<QPushButton>(QStringLiteral("deleteRowButton")), Qt::LeftButton);
        return true;
    case Kind::Cancel:
        press(Qt::Key_Escape);
        return true;
    case Kind::Read: {
        TableRow row;
        for (int c = 0; c < TableRow::kColumnCount; ++c)
            row.cells[c] = step.fields[c];
        frame->mergeRows({ row });
        return true;
    }
    case Kind::Panel: {
        // A non-empty fourth field selects ownership form index 0 and an empty one selects index
        // 1; for example, fields[3] = "100" gives index 0.
        const bool jointStock = !step.fields[3].isEmpty();
        control<QComboBox>(QStringLiteral("ownershipFormList"))->setCurrentIndex(jointStock ? 0 : 1);
        const QStringList names { QStringLiteral("organisationNameField"),
            QStringLiteral("organisationAddressField"), QStringLiteral("capitalField"),
            QStringLiteral("nominalValueField"), QStringLiteral("shareCountField"),
            QStringLiteral("sharePercentField"), QStringLiteral("shareBasisField") };
        // Each non-empty field i (0 to 6) is typed into the control named at position i as a Field
        // step. The first failure ends the step, and the row is added only when every field
        // succeeds.
        for (int i = 0; i < names.size(); ++i)
            if (!step.fields[i].isEmpty() && !take({ Kind::Field, {}, 0, names[i], step.fields[i], {} }))
                return false;
        return take({ Kind::Add, {}, 0, {}, {}, {} });
    }
    case Kind::Form:
        control<QComboBox>(QStringLiteral("ownershipFormList"))->setCurrentIndex(step.number);
        return true;
    case Kind::Field: {
        auto* field = control<QLineEdit>(step.name);
        if (!field)
            return false;
        field->setFocus(Qt::TabFocusReason);
        typeText(field, step.text);
        return true;
    }
    case Kind::Open: {
        selectRow(step.number);
        QWidget* viewport = grid()->viewport();
        // The double-click lands at the centre of the row's column-1 cell, in viewport
        // coordinates, since the viewport is the widget that receives mouse events in a table.
        const QRect cell = grid()->visualRect(grid()->model()->index(step.number - 1, 1));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell.center());
        return true;
    }
    }
    return false;
}

} // namespace quillet::testing
