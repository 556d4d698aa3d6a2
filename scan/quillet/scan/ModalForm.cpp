/*
 * A modal dialog that gathers the PDF417 barcode sections of one declarant's statement and returns
 * their lines once none is missing. Sections come either from a scanner typing into the field or
 * from symbols read out of chosen files. ScanEdit maps typed or committed text to Latin keys and
 * raises enterPressed on Enter. The form feeds each symbol to m_collector, reports the outcome in
 * Label3, and lets showProgress update the labels and buttons. The keyboard layout switches to
 * Latin on the first show and back in done. runScanDialog reads the private key before any dialog
 * opens.
 */
#include "quillet/scan/ModalForm.h"

#include "quillet/TextRules.h"
#include "quillet/entry/KeyboardLayout.h"
#include "quillet/scan/ScanMessages.h"
#include "quillet/scan/ScannedFiles.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <limits>

namespace quillet::scan {

namespace {

// The Latin layout a scanner's text needs while the dialog is open.
const QString kLatinLayout = QStringLiteral("00000409");

// The family list is tried in order, so the second font serves where the first is absent; the size
// is in pixels so the fixed geometry below stays aligned.
QFont formFont(bool bold = false)
{
    QFont font(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// Names and places a widget in absolute pixels and hands it back, so creation and placement fit
// one expression; with no layout, every rectangle must fit the fixed 461×163 dialog.
template <typename W>
W* place(W* widget, const QString& name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

} // namespace

// Enter is swallowed and becomes enterPressed, so a scanner's closing Enter submits the scan
// instead of reaching the dialog. Text typed under another layout is inserted as its Latin keys.
// Ctrl and Alt combinations are passed on untouched so shortcuts keep working.
void ScanEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT enterPressed();
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QString latin = MapToLatinKeys(typed);
        if (latin != typed) {
            insert(latin);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// Committed input-method text gets the same mapping. The copy keeps the preedit, attributes and
// replacement range, so only the commit string differs. An event that commits nothing passes
// straight through.
void ScanEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent latin(event->preeditString(), event->attributes());
    latin.setCommitString(MapToLatinKeys(event->commitString()), event->replacementStart(),
                          event->replacementLength());
    QLineEdit::inputMethodEvent(&latin);
}

TPDF417ScanForm::TPDF417ScanForm(PrivateKey key, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_collector(std::move(key), StatementCollector::Declarants::One)
{
    setObjectName(QStringLiteral("PDF417ScanForm"));
    setWindowTitle(QStringLiteral("Сканирование штрих-кода"));
    setFont(formFont());
    setFixedSize(461, 163);
    setModal(true);

    Label1 = place(new QLabel(QStringLiteral("Штрих-код с раздела №"), this), QStringLiteral("Label1"), 8, 25, 142, 13);
    Label1->setFont(formFont(true));
    Label2 = place(new QLabel(QStringLiteral("1"), this), QStringLiteral("Label2"), 152, 25, 22, 13);
    Label2->setFont(formFont(true));
    Edit1 = place(new ScanEdit(this), QStringLiteral("Edit1"), 176, 21, 265, 21);
    // Lifts QLineEdit's default 32767-character cap, so a long symbol is not cut before it is
    // decoded.
    Edit1->setMaxLength(std::numeric_limits<int>::max());
    Label4 = place(new QLabel(this), QStringLiteral("Label4"), 8, 52, 320, 16);
    Button3 = place(new QPushButton(QStringLiteral("Считать из файла…"), this), QStringLiteral("Button3"), 336, 48, 105, 25);
    Label3 = place(new QLabel(this), QStringLiteral("Label3"), 8, 78, 433, 46);
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Button1 = place(new QPushButton(QStringLiteral("Отменить"), this), QStringLiteral("Button1"), 96, 131, 75, 25);
    Button2 = place(new QPushButton(QStringLiteral("Заполнить полученными даннымии"), this), QStringLiteral("Button2"),
                    184, 131, 201, 25);
    Button2->setEnabled(false);
    // Enter belongs to the scan field: no button is the dialog's default.
    for (QPushButton* button : {Button1, Button2, Button3}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    Edit1->setFocus();

    connect(Edit1, &ScanEdit::enterPressed, this, &TPDF417ScanForm::Edit1Enter);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button3, &QPushButton::clicked, this, &TPDF417ScanForm::Button3Click);

    // Button3Click calls through this member rather than the file dialog itself, so another
    // chooser can be set after construction.
    chooseFiles = [](QWidget* owner) {
        return QFileDialog::getOpenFileNames(owner, QStringLiteral("Считать штрих-коды из файла"), QString(),
                                             scannedFileFilter());
    };
    // Called before any scan so the labels already name the first section and list all missing
    // ones.
    showProgress();
}

TPDF417ScanForm::~TPDF417ScanForm() = default;

bool TPDF417ScanForm::complete() const
{
    // Only the first statement counts; with none collected yet, the form is not complete.
    return !m_collector.statements().empty() && m_collector.statements().front().complete();
}

QStringList TPDF417ScanForm::sectionLines() const
{
    return complete() ? m_collector.statements().front().orderedLines() : QStringList();
}

void TPDF417ScanForm::Edit1Enter()
{
    // Once complete, further Enters are ignored and the collected sections stay as they are.
    if (complete())
        return;
    // Mapped again because pasted or otherwise set text bypasses ScanEdit's key mapping. The field
    // is cleared before add, so the next scan starts empty whatever the outcome.
    const QByteArray text = MapToLatinKeys(Edit1->text()).toLatin1();
    Edit1->clear();
    const ScanOutcome outcome = m_collector.add(text);
    report(outcomeText(outcome, m_collector), outcome.accepted());
    showProgress();
}

void TPDF417ScanForm::readFiles(const QStringList& paths)
{
    // `good` turns false on a file error, unread places or any refused symbol, so one bad file
    // colours the whole report red.
    QStringList lines;
    bool good = true;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        const FileSymbols read = readFileSymbols(path);
        lines += read.notes;
        if (!read.error.isEmpty()) {
            lines.append(read.error);
            good = false;
            continue;
        }
        QList<Section> taken;
        QList<Section> again; // already read before this file: its symbols are not lost, only not new
        QStringList refused;
        for (const FileSymbol& found : read.symbols) {
            const ScanOutcome outcome = m_collector.add(
                found.symbol.bytes, {found.symbol.sequenceIndex, found.symbol.sequenceCount, found.symbol.sequenceId});
            if (outcome.verdict == ScanVerdict::Taken && outcome.section)
                taken.append(*outcome.section);
            else if (outcome.verdict == ScanVerdict::Duplicate && outcome.section && !again.contains(*outcome.section))
                again.append(*outcome.section);
            else if (!outcome.accepted())
                refused.append(QStringLiteral("стр. %1: %2").arg(found.page).arg(outcomeText(outcome, m_collector)));
        }
        // A section taken from this file and also met again in it is listed only as read. For
        // example, two symbols for section 3 give "считаны разделы 3" alone.
        again.removeIf([&](Section section) { return taken.contains(section); });
        std::sort(taken.begin(), taken.end());
        std::sort(again.begin(), again.end());
        QString line = QStringLiteral("%1: страниц %2, штрих-кодов %3").arg(name).arg(read.pages).arg(read.symbols.size());
        if (!taken.isEmpty())
            line += QStringLiteral("; считаны разделы ") + sectionList(taken);
        if (!again.isEmpty())
            line += QStringLiteral("; уже были считаны разделы ") + sectionList(again);
        lines.append(line + u'.');
        if (read.unread > 0) {
            lines += unreadPlacesText(read);
            good = false;
        }
        if (!refused.isEmpty()) {
            lines += refused;
            good = false;
        }
    }
    // Each path adds at least one line, so only an empty path list skips the report.
    if (!lines.isEmpty())
        report(lines.join(u'\n'), good);
    showProgress();
}

void TPDF417ScanForm::Button3Click()
{
    const QStringList paths = chooseFiles(this);
    if (!paths.isEmpty())
        readFiles(paths);
}

// Green for success, dark red with a beep otherwise. The tooltip repeats the text because the
// 46-pixel label may clip a long report.
void TPDF417ScanForm::report(const QString& text, bool good)
{
    Label3->setText(text);
    Label3->setToolTip(text);
    QPalette palette = Label3->palette();
    palette.setColor(QPalette::WindowText, good ? QColor(0x00, 0x60, 0x00) : QColor(0xb0, 0x00, 0x00));
    Label3->setPalette(palette);
    if (!good)
        QApplication::beep();
}

void TPDF417ScanForm::showProgress()
{
    // Before any statement exists, every section counts as missing.
    QList<Section> missing(kAllSections.begin(), kAllSections.end());
    if (!m_collector.statements().empty())
        missing = m_collector.statements().front().missing();
    // When all sections are in, input is shut off and the fill button takes focus, so the next
    // Enter presses it through keyPressEvent.
    if (missing.isEmpty()) {
        Label2->setText(sectionNumber(Section::Obligations));
        Label4->setText(QStringLiteral("Все разделы считаны."));
        Edit1->setEnabled(false);
        Button3->setEnabled(false);
        Button2->setEnabled(true);
        Button2->setFocus();
        return;
    }
    Label2->setText(sectionNumber(missing.first()));
    Label4->setText(QStringLiteral("Не считаны разделы: ") + sectionList(missing));
}

void TPDF417ScanForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag makes the switch happen once per opening, and pairs it with the single restore in
    // done.
    if (!m_layoutSwitched) {
        entry::SwitchKeyboardLayout(kLatinLayout);
        m_layoutSwitched = true;
    }
}

void TPDF417ScanForm::keyPressEvent(QKeyEvent* event)
{
    // No button is the dialog's default, so that a scan's Enter never presses one; Enter on a
    // button the user has moved to (as to "Заполнить полученными даннымии" once all eight
    // sections are in) presses that button, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Only an enabled push button with focus is clicked; otherwise the dialog's own handling
        // runs.
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button != nullptr && button->isEnabled()) {
            event->accept();
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TPDF417ScanForm::done(int result)
{
    // accept, reject and closing the window all end here, so the layout is restored however the
    // dialog closes.
    if (m_layoutSwitched) {
        // The window's fields are typed in Russian.
        entry::SwitchKeyboardLayout(entry::kRussianLayout);
        m_layoutSwitched = false;
    }
    QDialog::done(result);
}

std::optional<QStringList> runScanDialog(QWidget* parent, const QString& printDirectory, MessageSink& messages)
{
    PrivateKey key = readPrivateKey(privateKeyPath(printDirectory));
    // A missing or unreadable key is reported through `messages` and no dialog is shown.
    if (!key.ok()) {
        messages.error(key.error);
        return std::nullopt;
    }
    TPDF417ScanForm form(std::move(key), parent);
    // A cancelled dialog, or one closed before every section was read, gives no lines.
    if (form.exec() != QDialog::Accepted || !form.complete())
        return std::nullopt;
    return form.sectionLines();
}

} // namespace quillet::scan
