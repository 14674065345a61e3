#include "calllauncher.h"

#include "account.h"
#include "iaxwrapper.h"
#include "prefs.h"

#include <QWidget>

CallLauncher::CallLauncher(IaxWrapper *engine, QWidget *window) : m_engine(engine), m_window(window) {}

QString CallLauncher::take(const QString &callText)
{
    bringToFront(m_window);
    if (callText.isEmpty())
        return {};
    const ParsedCall parsed = parseCallText(callText);
    if (const auto *refusal = std::get_if<QString>(&parsed))
        return *refusal;
    dial(std::get<CallRequest>(parsed));
    return {};
}

void CallLauncher::dial(const CallRequest &request)
{
    Prefs *prefs = m_engine->prefs();
    const Account *account = prefs->findAccount(prefs->defaultAccountId());
    if (!account)
        return;
    const CallPlan plan = planCall(request, account->server());
    if (plan.throughAccount)
        m_engine->dial(account->id(), QString(), plan.number);
    else
        m_engine->dialDirect(account->id(), plan.directTarget, plan.number);
}

void bringToFront(QWidget *window)
{
    if (window->isMinimized() || window->isHidden())
        window->showNormal();
    window->raise();
    window->activateWindow();
}
