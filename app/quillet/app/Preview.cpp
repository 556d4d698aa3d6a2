/*
 * Turns a declaration into page images through the statement module and shows them in a dialog.
 * previewStatement gets the module from statementModule(). When the module is absent, it reports
 * the load error through the message sink and returns no preview; otherwise the module draws the
 * pages. PreviewDialog then lays out the warning about sections without a barcode, the pages in a
 * scrolled column, a page count and a close button. It opens wide enough for the widest page,
 * within the screen.
 */
#include "quillet/app/Preview.h"

#include "quillet/app/Modules.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillet::app {

namespace {
// Margin round the column of pages and the gap between pages, in pixels; it is also counted twice
// in the dialog's starting width.
constexpr int kSheetSpacing = 12;
} // namespace

std::optional<StatementPreview> previewStatement(const Declaration& declaration, MessageSink& messages)
{
    // The statement's pages are drawn by the statement module, loaded on first use.
    const Loaded<StatementModule>& loaded = statementModule();
    // A module that failed to load carries its reason in loaded.error, which completes the message
    // here.
    if (!loaded.module) {
        messages.error(QStringLiteral("Показать справку нельзя: ") + loaded.error + u'.');
        return std::nullopt;
    }
    return loaded.module->drawPreview(declaration, messages);
}

PreviewDialog::PreviewDialog(const StatementPreview& preview, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("previewDialog"));
    setWindowTitle(QStringLiteral("Просмотр справки"));
    auto* layout = new QVBoxLayout(this);

    // The warning appears only when some section lacks its barcode; each such section goes on its
    // own indented line.
    if (!preview.sectionsWithoutBarcode.isEmpty()) {
        QString text = QStringLiteral("Внимание! Следующие разделы будут напечатаны без штрих-кода, и "
                                      "считать их со справки будет невозможно:");
        for (const QString& section : preview.sectionsWithoutBarcode)
            text += QStringLiteral("\n    - раздел ") + section;
        auto* note = new QLabel(text, this);
        note->setObjectName(QStringLiteral("sectionsWithoutBarcode"));
        note->setWordWrap(true);
        QPalette colours = note->palette();
        // Only the label's own palette is changed, so the warning text alone turns dark red and
        // the rest of the dialog keeps its colours.
        colours.setColor(QPalette::WindowText, QColor(170, 0, 0));
        note->setPalette(colours);
        layout->addWidget(note);
    }

    auto* scroll = new QScrollArea(this);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setAlignment(Qt::AlignHCenter);
    // The column widget has no parent until setWidget hands it to the scroll area, which then owns
    // it.
    auto* sheets = new QWidget;
    auto* column = new QVBoxLayout(sheets);
    column->setContentsMargins(kSheetSpacing, kSheetSpacing, kSheetSpacing, kSheetSpacing);
    column->setSpacing(kSheetSpacing);
    int sheetWidth = 0;
    for (const QImage& page : preview.pages) {
        auto* sheet = new QLabel(sheets);
        sheet->setPixmap(QPixmap::fromImage(page));
        sheet->setFrameShape(QFrame::Box);
        column->addWidget(sheet, 0, Qt::AlignHCenter);
        // sheetWidth keeps the widest page label's hint, so the dialog can open wide enough for
        // it; with no pages it stays 0.
        sheetWidth = qMax(sheetWidth, sheet->sizeHint().width());
    }
    scroll->setWidget(sheets);
    layout->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("Страниц: %1").arg(preview.pages.size()), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // The Close button has the reject role, so the box emits rejected, which closes the dialog as
    // cancelled.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    footer->addWidget(buttons);
    layout->addLayout(footer);

    // A page's whole width, and as much of its height as the screen allows.
    QSize size(sheetWidth + 2 * kSheetSpacing + 60, 1000);
    // Example: a 794-pixel-wide page gives 794 + 24 + 60 = 878 by 1000, then both sides are cut to
    // the screen's available area less 40 by 60. Without a parent the dialog's own screen is used;
    // with no screen the size stays unbounded.
    if (const QScreen* s = parent ? parent->screen() : screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(40, 60));
    resize(size);
}

} // namespace quillet::app
