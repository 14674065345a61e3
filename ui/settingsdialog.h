#pragma once

#include "ui_settingsdialog.h"

#include <QDialog>
#include <QString>

// The account, audio, codec and filter settings. The dialog only shows and
// closes; its opener fills the widgets and reads them back on acceptance.
class SettingsDialog : public QDialog, public Ui_SettingsDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget *parent = nullptr);

    // Checks the codec's button; a codec without a button changes nothing.
    // The checked codec goes first in the order.
    void selectCodec(const QString &codec);
    // The checked codec, "ulaw" when none is.
    QString selectedCodec() const;
    // Shows the account's codec order, most wanted first, and checks the
    // first one's button. Names this phone cannot use are left out; codecs
    // the order lacks follow in their default order.
    void selectCodecs(const QStringList &order);
    QStringList selectedCodecs() const;
    // The account's "encryption" value ("off", "offered", "required"); an
    // unknown value shows as "offered", the default.
    void selectEncryption(const QString &encryption);
    QString selectedEncryption() const;

private slots:
    void accept() override;

private:
    struct CodecButton {
        QRadioButton *button;
        QString codec;
    };
    QList<CodecButton> codecButtons() const;
    void putCodecFirst(const QString &codec);
    void moveSelectedCodec(int step);
};
