#pragma once
// "Velmora Update Available": tells the user that a newer version is ready; OK means install it
// now.
#include <QDialog>

class QLabel;

class CVLUpdate : public QDialog
{
    Q_OBJECT

public:
    explicit CVLUpdate(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const;

private:
    QLabel* m_text;
};
