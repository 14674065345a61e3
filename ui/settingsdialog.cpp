#include "settingsdialog.h"

#include "account.h"
#include "serveraddress.h"

#include <QMessageBox>

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    connect(okButton, &QPushButton::clicked, this, &SettingsDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &SettingsDialog::reject);
}

// A server the library cannot read would never register, and the phone
// would wait for an answer that cannot come: the dialog stays open instead.
void SettingsDialog::accept()
{
    const QString problem = serverAddressProblem(lineEdit_ServerName->text());
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Veskphone"),
                             QStringLiteral("The server \"") + lineEdit_ServerName->text()
                                 + QStringLiteral("\" cannot be used.\n") + problem);
        lineEdit_ServerName->setFocus();
        return;
    }
    QDialog::accept();
}

// The order in which a codec name is matched and a checked button is found.
// The names are fixed here rather than read from the buttons, whose texts a
// translation or a platform's keyboard accelerators may change.
QList<SettingsDialog::CodecButton> SettingsDialog::codecButtons() const
{
    return {{radioButton_CodecULaw, QStringLiteral("ulaw")},
            {radioButton_CodecALaw, QStringLiteral("alaw")},
            {radioButton_CodecGSM, QStringLiteral("gsm")},
            {radioButton_CodecILBC, QStringLiteral("ilbc")},
            {radioButton_CodecSpeex, QStringLiteral("speex")},
            {radioButton_CodecG723_1, QStringLiteral("G723.1")},
            {radioButton_CodecOpus, QStringLiteral("opus")},
            {radioButton_CodecG722, QStringLiteral("g722")},
            {radioButton_CodecSpeex16, QStringLiteral("speex16")}};
}

// The encryption box lists the account's values in their order.
void SettingsDialog::selectEncryption(const QString &encryption)
{
    const qsizetype index = Account::encryptionValues().indexOf(encryption);
    comboBox_Encryption->setCurrentIndex(int(index < 0 ? Account::encryptionValues().indexOf(QStringLiteral("offered"))
                                                       : index));
}

QString SettingsDialog::selectedEncryption() const
{
    const int index = comboBox_Encryption->currentIndex();
    const QStringList &values = Account::encryptionValues();
    return index >= 0 && index < values.size() ? values.at(index) : QStringLiteral("offered");
}

void SettingsDialog::selectCodec(const QString &codec)
{
    for (const CodecButton &entry : codecButtons()) {
        if (entry.codec == codec) {
            entry.button->setChecked(true);
            return;
        }
    }
}

QString SettingsDialog::selectedCodec() const
{
    for (const CodecButton &entry : codecButtons()) {
        if (entry.button->isChecked())
            return entry.codec;
    }
    return QStringLiteral("ulaw");
}
