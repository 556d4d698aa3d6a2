#pragma once

#include "quillet/Messages.h"
#include "quillet/entry/DeclarationPage.h"

#include <QDate>

#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QRadioButton;

namespace quillet::entry {

class DateEdit;
class LayoutEdit;
class MaskEdit;

// The title page: who makes the statement and about whom, the declarant's status and position
// type, and the personnel department that receives it. Names take Cyrillic letters and the
// hyphen only, birth dates are checked when left, the relative's panel shows only for a
// statement about a relative, and a member of the Government names no recipient. The fill date
// is not on this page: the window shows it above the tabs.
class TitlePageWidget : public DeclarationPage {
    Q_OBJECT

public:
    // `today` dates the birth-date check.
    TitlePageWidget(MessageSink& messages, std::function<QDate()> today, QWidget* parent = nullptr);

    QString caption() const override;
    void showDeclaration(const Declaration& declaration) override;
    void writeTo(Declaration& declaration) const override;
    // The declarant's three names are all given.
    bool hasData() const override;
    void merge(const RecordContent& content) override;

    void focusFirstField();
    // For the next statement: the birth date is shown as still to be typed (yellow), as at start.
    void startAfresh();
    // The declarant's work place, or the relative's.
    QLineEdit* workPlaceField(bool relative) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every title field but the fill date.
    TitlePage title() const;
    void showTitle(const TitlePage& title);

    // Handlers.
    void nameFieldExit(LayoutEdit* field);
    void birthDateExit(MaskEdit* field, bool recolour);
    bool nameKeyPress(QLineEdit* field, QKeyEvent* event);

    MessageSink& m_messages;
    std::function<QDate()> m_today;

    LayoutEdit* _f = nullptr;
    LayoutEdit* _i = nullptr;
    LayoutEdit* _o = nullptr;
    MaskEdit* dr = nullptr;
    QLineEdit* WorkPlace = nullptr;
    QComboBox* ComboBox3 = nullptr;
    LayoutEdit* Address = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QFrame* Panel2 = nullptr;
    LayoutEdit* _f2 = nullptr;
    LayoutEdit* _i2 = nullptr;
    LayoutEdit* _o2 = nullptr;
    DateEdit* dr22 = nullptr;
    MaskEdit* dr2 = nullptr;
    QLineEdit* WorkPlace2 = nullptr;
    QFrame* Panel3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QFrame* Panel4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    LayoutEdit* LabeledEdit1 = nullptr;
    std::array<LayoutEdit*, 6> m_nameFields {};
};

} // namespace quillet::entry
