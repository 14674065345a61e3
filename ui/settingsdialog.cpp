#include "settingsdialog.h"

#include "account.h"
#include "serveraddress.h"

#include <QMessageBox>

#include <algorithm>

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    connect(okButton, &QPushButton::clicked, this, &SettingsDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &SettingsDialog::reject);
    connect(toolButton_CodecEarlier, &QToolButton::clicked, this, [this] { moveSelectedCodec(-1); });
    connect(toolButton_CodecLater, &QToolButton::clicked, this, [this] { moveSelectedCodec(1); });
    for (const CodecButton &entry : codecButtons())
        connect(entry.button, &QRadioButton::toggled, this, [this, codec = entry.codec](bool checked) {
            if (checked)
                putCodecFirst(codec);
        });
    selectCodecs(Account::newAccountCodecs());
    // A choice that does not apply cannot be made.
    connect(checkBox_IntercomAnswer, &QCheckBox::toggled, checkBox_IntercomMuted, &QWidget::setEnabled);
    connect(checkBox_AutoAnswer, &QCheckBox::toggled, spinBox_AutoAnswerSeconds, &QWidget::setEnabled);
    checkBox_IntercomMuted->setEnabled(false);
    spinBox_AutoAnswerSeconds->setEnabled(false);
}

// A server the library cannot read would never register, and the phone
// would wait for an answer that cannot come: the dialog stays open instead.
void SettingsDialog::accept()
{
    const QString problem = serverAddressProblem(lineEdit_ServerName->text());
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, tr("Veskphone"),
                             tr("The server \"%1\" cannot be used.\n%2").arg(lineEdit_ServerName->text(), problem));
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

void SettingsDialog::selectCodecs(const QStringList &order)
{
    QStringList shown;
    for (const QString &name : order + Account::defaultCodecs())
        if (Account::defaultCodecs().contains(name) && !shown.contains(name))
            shown.append(name);
    listWidget_CodecOrder->clear();
    listWidget_CodecOrder->addItems(shown);
    // A codec whose button is greyed out is greyed out in the order too: the
    // library leaves it out of every call, wherever it stands.
    for (const CodecButton &entry : codecButtons()) {
        const QList<QListWidgetItem *> found = listWidget_CodecOrder->findItems(entry.codec, Qt::MatchExactly);
        if (!found.isEmpty() && !entry.button->isEnabled()) {
            found.first()->setFlags(found.first()->flags() & ~Qt::ItemIsEnabled);
            found.first()->setToolTip(entry.button->toolTip());
        }
    }
    // A stored first choice keeps its button (G723.1's too, though greyed out);
    // a name no button carries leaves the form's ulaw, first in the order.
    const QString first = order.value(0);
    const QList<CodecButton> buttons = codecButtons();
    const bool hasButton =
        std::any_of(buttons.cbegin(), buttons.cend(), [&](const CodecButton &entry) { return entry.codec == first; });
    selectCodec(hasButton ? first : QStringLiteral("ulaw"));
}

QStringList SettingsDialog::selectedCodecs() const
{
    QStringList order;
    for (int row = 0; row < listWidget_CodecOrder->count(); ++row)
        order.append(listWidget_CodecOrder->item(row)->text());
    return order;
}

void SettingsDialog::putCodecFirst(const QString &codec)
{
    const QList<QListWidgetItem *> found = listWidget_CodecOrder->findItems(codec, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    listWidget_CodecOrder->insertItem(0, listWidget_CodecOrder->takeItem(listWidget_CodecOrder->row(found.first())));
    listWidget_CodecOrder->scrollToTop();
}

// The first codec in the order and the checked button stay one choice.
void SettingsDialog::moveSelectedCodec(int step)
{
    const int row = listWidget_CodecOrder->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= listWidget_CodecOrder->count())
        return;
    listWidget_CodecOrder->insertItem(target, listWidget_CodecOrder->takeItem(row));
    listWidget_CodecOrder->setCurrentRow(target);
    listWidget_CodecOrder->scrollToItem(listWidget_CodecOrder->item(target));
    selectCodec(listWidget_CodecOrder->item(0)->text());
}
