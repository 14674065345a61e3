#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs `act` on the modal dialog (or message box) once it is up; for code
// that opens one and waits for it to close.
template <typename Dialog>
void whenModalOpens(std::function<void(Dialog *)> act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            act(dialog);
        }
    });
    poll->start(10);
}
