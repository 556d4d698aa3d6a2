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
    void onNameFieldLeft(LayoutEdit* field);
    void onBirthDateLeft(MaskEdit* field, bool recolour);
    bool nameKeyPress(QLineEdit* field, QKeyEvent* event);

    MessageSink& m_messages;
    std::function<QDate()> m_today;

    LayoutEdit* m_surnameField = nullptr;
    LayoutEdit* m_firstNameField = nullptr;
    LayoutEdit* m_patronymicField = nullptr;
    MaskEdit* m_birthDateField = nullptr;
    QLineEdit* m_workPlaceField = nullptr;
    QComboBox* m_regionList = nullptr;
    LayoutEdit* m_addressField = nullptr;
    QRadioButton* m_aboutSelfButton = nullptr;
    QRadioButton* m_aboutRelativeButton = nullptr;
    QComboBox* m_relationList = nullptr;
    QFrame* m_relativePanel = nullptr;
    LayoutEdit* m_relativeSurnameField = nullptr;
    LayoutEdit* m_relativeFirstNameField = nullptr;
    LayoutEdit* m_relativePatronymicField = nullptr;
    MaskEdit* m_relativeBirthDateField = nullptr;
    QLineEdit* m_relativeWorkPlaceField = nullptr;
    QFrame* m_statusPanel = nullptr;
    QRadioButton* m_holdingButton = nullptr;
    QRadioButton* m_applyingButton = nullptr;
    QFrame* m_positionTypePanel = nullptr;
    QRadioButton* m_governmentMemberButton = nullptr;
    QRadioButton* m_statePositionButton = nullptr;
    QRadioButton* m_civilServantButton = nullptr;
    LayoutEdit* m_recipientField = nullptr;
    std::array<LayoutEdit*, 6> m_nameFields {};
};

} // namespace quillet::entry
