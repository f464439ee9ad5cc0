// CShininessDlg: the small dialog that asks for a material's shininess, a
// number from 0 to 128. The caller sets m_shininess, runs the dialog, and reads
// m_shininess back after OK; Cancel leaves it as it was.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class CShininessDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 140, IDC_SHININESS = 1008 };

    explicit CShininessDlg(QWidget* parent = nullptr);

    // Copies m_shininess into the edit (toSave false) or the edit into
    // m_shininess (toSave true). Saving fails, leaving m_shininess unchanged,
    // when the text is not a number or the number lies outside 0 to 128: the
    // program's message box tells the user why, and the edit gets the focus
    // with its text selected.
    bool UpdateData(bool toSave);

    QLineEdit* Edit() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    float m_shininess = 0.0f;

public slots:
    // Closes the dialog only when the edit holds a valid shininess.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
