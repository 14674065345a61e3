/*
 * Turns the library's network statistics for a call into a CallQuality value, then into a rating
 * of 0 to 4 bars and translated lines of text. PoorConnectionWatch stands apart and keeps state
 * between reports to decide when a poor connection is worth telling.
 */
#include "callquality.h"

#include "iaxwrapper.h"

#include <QStringList>

namespace {

QString lossText(const iaxc_netstat &n)
{
    return QStringLiteral("%1 (%2 %)").arg(n.losscnt).arg(n.losspct);
}

} // namespace

CallQuality CallQuality::fromEvent(const iaxc_ev_netstats &stats)
{
    CallQuality quality;
    quality.callNo = stats.callNo;
    quality.codec = IaxWrapper::codecName(stats.format);
    quality.bitrate = stats.bitrate;
    quality.encrypted = stats.encrypted != 0;
    quality.rttMs = stats.rtt;
    quality.inbound = stats.local;
    // A negative packet count means the other side has not reported; outbound then stays empty and
    // details() says so.
    if (stats.remote.packets >= 0)
        quality.outbound = stats.remote;
    quality.estimate = double(stats.estimate);
    quality.final = stats.final != 0;
    return quality;
}

int CallQuality::bars() const
{
    // The mean opinion scores of R = 80, 70, 60 and 50.
    constexpr double thresholds[] = {4.03, 3.60, 3.10, 2.58};
    // Relies on the thresholds falling, one for each bar: 3.7 misses 4.03, which leaves 3 bars,
    // and meets 3.60, so 3 is returned.
    int bars = 4;
    for (const double threshold : thresholds) {
        if (estimate >= threshold)
            return bars;
        --bars;
    }
    return 0;
}

QString CallQuality::details() const
{
    const auto both = [this](const QString &label, const auto &figure) {
        // One arg() call fills all three places in a single pass, so inserted text is not searched
        // for markers.
        return tr("%1: %2 in, %3 out")
            .arg(label, figure(inbound), outbound ? figure(*outbound) : tr("not reported"));
    };
    const auto ms = [](int value) { return QStringLiteral("%1 ms").arg(value); };
    QStringList lines;
    // Whole kilobits go without a decimal: 64000 shows as 64, 13300 as 13.3.
    lines << tr("Codec: %1, %2 kbit/s").arg(codec.isEmpty() ? tr("unknown") : codec)
                 .arg(bitrate / 1000.0, 0, 'f', bitrate % 1000 == 0 ? 0 : 1)
          << tr("Encryption: %1").arg(encrypted ? QStringLiteral("AES-128") : tr("none"))
          << tr("Round trip: %1").arg(rttMs >= 0 ? ms(rttMs) : tr("not measured yet"))
          << both(tr("Jitter"), [&](const iaxc_netstat &n) { return ms(n.jitter); })
          << both(tr("Lost"), lossText)
          << both(tr("Late"), [](const iaxc_netstat &n) { return QString::number(n.dropped); })
          << both(tr("Jitter buffer"), [&](const iaxc_netstat &n) { return ms(n.delay); })
          << tr("Quality (estimate): %1 of 4.5").arg(estimate, 0, 'f', 1);
    return lines.join(QLatin1Char('\n'));
}

// Poor reports at 1000 and 5999 ms give false, one at 6000 gives true. A good report restarts the
// wait but leaves m_told set, so a watch tells once in its life. The times must come from one
// clock that does not run backwards.
bool PoorConnectionWatch::note(bool poor, qint64 nowMs)
{
    if (!poor) {
        m_poorSince.reset();
        return false;
    }
    if (!m_poorSince)
        m_poorSince = nowMs;
    if (m_told || nowMs - *m_poorSince < PatienceMs)
        return false;
    m_told = true;
    return true;
}
