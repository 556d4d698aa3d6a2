#include "PageFixture.h"

#include "quillet/entry/AccessibleControls.h"
#include "quillet/entry/PropertyFrame.h"
#include "quillet/entry/TableFrame.h"

#include <QTest>
#include <QVBoxLayout>

namespace quillet::testing {

bool insideFrame(const QObject* object)
{
    for (const QObject* p = object->parent(); p; p = p->parent())
        if (qobject_cast<const entry::PropertyFrame*>(p) || qobject_cast<const entry::TableFrame*>(p))
            return true;
    return false;
}

PageFixture::PageFixture(MakePage makePage)
    : m_makePage(std::move(makePage))
{ }

PageFixture::~PageFixture() = default;

bool PageFixture::open()
{
    m_page = nullptr;
    // What the window sets up for its pages: lists and date fields told to screen readers as the
    // user sees them.
    entry::installAccessibleControls();
    m_window = std::make_unique<QWidget>();
    // About the room the window gives a page at its designed size.
    m_window->resize(950, 480);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = m_makePage(messages, [this] { return today; });
    layout->addWidget(m_page);
    m_window->show();
    return QTest::qWaitForWindowActive(m_window.get());
}

Declaration PageFixture::declaration() const
{
    Declaration declaration;
    m_page->writeTo(declaration);
    return declaration;
}

void PageFixture::setDeclaration(const Declaration& declaration) const
{
    m_page->showDeclaration(declaration);
}

void PageTest::init()
{
    f = std::make_unique<PageFixture>([this](MessageSink& messages, std::function<QDate()> today) {
        return makePage(messages, std::move(today));
    });
    QVERIFY(f->open());
}

void PageTest::cleanup()
{
    f.reset();
}

} // namespace quillet::testing
