#include "quillet/app/Preview.h"

#include "quillet/print/ImageTarget.h"
#include "quillet/print/Statement.h"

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
// Close to a screen's own resolution: a page is seen at about its printed size.
constexpr int kPreviewDotsPerInch = 100;
constexpr int kSheetSpacing = 12;
} // namespace

std::optional<StatementPreview> previewStatement(const Declaration& declaration, MessageSink& messages)
{
    print::ImageTarget images(kPreviewDotsPerInch);
    const print::StatementDrawing drawing
        = print::drawStatement(declaration, print::PrintEnvironment::current(), messages, &images);
    if (!drawing.ok()) {
        messages.error(drawing.error);
        return std::nullopt;
    }
    StatementPreview preview;
    preview.pages = images.pages();
    preview.sectionsWithoutBarcode = drawing.sectionsWithoutBarcode;
    return preview;
}

PreviewDialog::PreviewDialog(const StatementPreview& preview, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(QStringLiteral("Просмотр справки"));
    auto* layout = new QVBoxLayout(this);

    if (!preview.sectionsWithoutBarcode.isEmpty()) {
        QString text = QStringLiteral("Внимание! Следующие разделы будут напечатаны без штрих-кода, и "
                                      "считать их со справки будет невозможно:");
        for (const QString& section : preview.sectionsWithoutBarcode)
            text += QStringLiteral("\n    - раздел ") + section;
        auto* note = new QLabel(text, this);
        note->setObjectName(QStringLiteral("sectionsWithoutBarcode"));
        note->setWordWrap(true);
        QPalette colours = note->palette();
        colours.setColor(QPalette::WindowText, QColor(170, 0, 0));
        note->setPalette(colours);
        layout->addWidget(note);
    }

    auto* scroll = new QScrollArea(this);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setAlignment(Qt::AlignHCenter);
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
        sheetWidth = qMax(sheetWidth, sheet->sizeHint().width());
    }
    scroll->setWidget(sheets);
    layout->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("Страниц: %1").arg(preview.pages.size()), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    footer->addWidget(buttons);
    layout->addLayout(footer);

    // A page's whole width, and as much of its height as the screen allows.
    QSize size(sheetWidth + 2 * kSheetSpacing + 60, 1000);
    if (const QScreen* s = parent ? parent->screen() : screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(40, 60));
    resize(size);
}

} // namespace quillet::app
