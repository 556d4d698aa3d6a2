#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/entry/DeclarationPage.h"

#include <QColor>
#include <QDate>
#include <QLineEdit>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillet::testing {

// A field the statement needs is yellow while it is empty; a fill date that is not a date is pink.
inline const QColor kYellow(255, 255, 128);
inline const QColor kPink(255, 187, 187);

inline QColor background(const QWidget* widget)
{
    return widget->palette().color(QPalette::Base);
}

// Whether the object lies in a property frame or a table frame. Every frame of a kind names its
// controls alike (each table frame has its "grid" and "addRowButton"), so a page's or the
// window's control is looked up past them.
bool insideFrame(const QObject* object);

// The control of this name under `root`, not one of a frame's own; null (with a warning) if none.
template <typename T> T* findControl(const QWidget* root, const QString& name)
{
    for (T* child : root->findChildren<T*>(name))
        if (!insideFrame(child))
            return child;
    qWarning("no control %s", qPrintable(name));
    return nullptr;
}

// One page of the declaration on its own, as the window holds it: in a window of its own, shown
// and active (focus needs that), with the window's accessible controls, recorded messages and a
// fixed date (30 April 2010).
class PageFixture {
public:
    using MakePage
        = std::function<entry::DeclarationPage*(MessageSink& messages, std::function<QDate()> today)>;

    explicit PageFixture(MakePage makePage);
    ~PageFixture();

    RecordingMessages messages;
    QDate today { 2010, 4, 30 };

    // Builds the page afresh, shows it and makes its window the active one.
    bool open();
    entry::DeclarationPage* page() const { return m_page; }
    QWidget* window() const { return m_window.get(); }

    template <typename T> T* find(const QString& name) const { return findControl<T>(m_window.get(), name); }
    QLineEdit* edit(const QString& name) const { return find<QLineEdit>(name); }
    // The user leaves the focused field for another one.
    void leaveFor(QWidget* other) const { other->setFocus(Qt::TabFocusReason); }

    // What the page writes into an empty declaration: its part of the statement as it stands.
    Declaration declaration() const;
    // Shows the page's part of the declaration, as the window does with a declaration it opens.
    void setDeclaration(const Declaration& declaration) const;

private:
    MakePage m_makePage;
    std::unique_ptr<QWidget> m_window;
    entry::DeclarationPage* m_page = nullptr;
};

// The base of a page's tests: before each test the page is built afresh and shown; after it, it
// is taken down with its window.
class PageTest : public QObject {
    Q_OBJECT

protected:
    // The page under test, made the way the window makes it.
    virtual entry::DeclarationPage* makePage(MessageSink& messages, std::function<QDate()> today) = 0;

    std::unique_ptr<PageFixture> f;

private Q_SLOTS:
    void init();
    void cleanup();
};

} // namespace quillet::testing
