/*
 * Decides when an outside request becomes a call and hands it to the engine. Text arriving through
 * take() is parsed first, while dial() gets a finished request; both keep it in m_waiting until
 * startDialling() has run and go through place() afterwards. place() turns the request into a plan
 * and picks between the engine's account dial and its direct dial.
 */
#include "calllauncher.h"

#include "account.h"
#include "iaxwrapper.h"
#include "prefs.h"

#include <QWidget>

CallLauncher::CallLauncher(IaxWrapper *engine, QWidget *window) : m_engine(engine), m_window(window) {}

HandOverReply CallLauncher::take(const QString &callText)
{
    bringToFront(m_window);
    if (callText.isEmpty())
        return {};
    const ParsedCall parsed = parseCallText(callText);
    if (const auto *refusal = std::get_if<QString>(&parsed))
        return {HandOverReply::Outcome::Refused, *refusal};
    const CallRequest &request = std::get<CallRequest>(parsed);
    if (!m_started) {
        m_waiting.append(request);
        return {HandOverReply::Outcome::Queued, {}};
    }
    const QString refusal = place(request);
    if (!refusal.isEmpty())
        return {HandOverReply::Outcome::Refused, refusal};
    return {};
}

void CallLauncher::dial(const CallRequest &request)
{
    if (m_started)
        place(request);
    else
        m_waiting.append(request);
}

void CallLauncher::startDialling()
{
    // Set before the loop, so a request that arrives while the kept ones are being placed is
    // dialled at once instead of joining a list that has already been emptied.
    m_started = true;
    const QList<CallRequest> waiting = std::exchange(m_waiting, {});
    for (const CallRequest &request : waiting)
        place(request);
}

QString CallLauncher::place(const CallRequest &request)
{
    Prefs *prefs = m_engine->prefs();
    const Account *account = prefs->findAccount(prefs->defaultAccountId());
    if (!account)
        return QStringLiteral("the phone has no account to dial with");
    if (!m_engine->isRegistered())
        return QStringLiteral("the phone is not connected");
    // The engine says so when the library placed no call; it says it at once,
    // from inside the dial.
    bool refused = false;
    // The lambda writes to a local variable by reference, so the connection must be cut before
    // this function returns; a later refusal would otherwise write into a dead stack frame.
    const QMetaObject::Connection watch = QObject::connect(
        m_engine, &IaxWrapper::signalDialRefused, m_engine, [&refused] { refused = true; });
    // Read before dialling, because the dial itself may change the answer. It serves only to
    // choose the wording of a refusal.
    const bool linesBusy = m_engine->callInProgress();
    const CallPlan plan = planCall(request, account->server());
    if (plan.throughAccount)
        m_engine->dial(account->id(), QString(), plan.number);
    else
        m_engine->dialDirect(account->id(), plan.directTarget, plan.number);
    QObject::disconnect(watch);
    if (!refused)
        return {};
    return linesBusy ? QStringLiteral("no free line") : QStringLiteral("the phone cannot call this address");
}

void bringToFront(QWidget *window)
{
    if (window->isMinimized() || window->isHidden())
        window->showNormal();
    window->raise();
    window->activateWindow();
}
