// The call's quality on the display: a mark of 0 to 4 bars beside the call
// timer, its details in the mark's tooltip and from the display's menu.
#include "mainwindow.h"

#include "iaxwrapper.h"

#include <QMessageBox>
#include <QPushButton>

void MainWindow::createQualityMark()
{
    pushButton_QualityMark =
        addFlatButton(label_Encrypted->parentWidget(), "pushButton_QualityMark", QRect(196, 38, 18, 14),
                      QStringLiteral(":/application/quality4.png"), QSize(16, 12));
    pushButton_QualityMark->hide();
    connect(pushButton_QualityMark, &QPushButton::clicked, this, &MainWindow::showQualityDetails);
}

void MainWindow::handleIaxWrapperEventQuality(int callNo, CallQuality quality)
{
    callQuality.insert(callNo, quality);
    showQuality();
}

// The mark is the selected call's, and goes with the last call.
void MainWindow::showQuality()
{
    const auto shown = callQuality.constFind(selectedCallNumber());
    if (shown == callQuality.constEnd()) {
        pushButton_QualityMark->hide();
        return;
    }
    const int bars = shown->bars();
    pushButton_QualityMark->setIcon(QIcon(QStringLiteral(":/application/quality%1.png").arg(bars)));
    pushButton_QualityMark->setAccessibleName(tr("Call quality: %1 of 4 bars (an estimate)").arg(bars));
    pushButton_QualityMark->setToolTip(shown->details());
    pushButton_QualityMark->show();
}

void MainWindow::forgetQuality(int callNo)
{
    callQuality.remove(callNo);
    showQuality();
}

void MainWindow::showQualityDetails()
{
    const auto shown = callQuality.constFind(selectedCallNumber());
    if (shown == callQuality.constEnd())
        return;
    auto *box = new QMessageBox(QMessageBox::Information, tr("Call quality"), shown->details(),
                                QMessageBox::Close, this);
    box->setObjectName(QStringLiteral("callQualityDetails"));
    box->setInformativeText(tr("The quality is estimated from the network figures (the ITU-T G.107 "
                                "E-model), from 1 (bad) to 4.5 (the best a call can be)."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}
