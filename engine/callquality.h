#pragma once

#include <iaxc.h>

#include <QCoreApplication>
#include <QMetaType>
#include <QString>

#include <optional>

// A call's network quality as the library last reported it: the figures
// both ways and the estimated mean opinion score, for the quality mark, its
// details and the call register.
struct CallQuality
{
    Q_DECLARE_TR_FUNCTIONS(CallQuality)

public:
    int callNo = -1;
    QString codec;
    int bitrate = 0; // bits per second we send
    bool encrypted = false;
    int rttMs = -1; // -1 before the first answer to our probes
    iaxc_netstat inbound{};
    std::optional<iaxc_netstat> outbound; // the other side's report, once it sent one
    double estimate = 0;
    bool final = false;

    static CallQuality fromEvent(const iaxc_ev_netstats &stats);

    // 0..4 bars: the user-satisfaction bands of ITU-T G.109 on the E-model's
    // rating (satisfied from R 80, some users dissatisfied from 70, many from
    // 60, nearly all from 50), as mean opinion scores.
    int bars() const;
    // Fewer than two bars: many users would be dissatisfied.
    bool poor() const { return bars() < 2; }
    // Lines of text for the details view and the mark's tooltip.
    QString details() const;
};

Q_DECLARE_METATYPE(CallQuality)

// Tells once that a call's connection has stayed poor for a while: a single
// poor report (a burst of loss) is no news.
class PoorConnectionWatch
{
public:
    static constexpr qint64 PatienceMs = 5000;
    // True the first time the call has been poor for PatienceMs without a break.
    bool note(bool poor, qint64 nowMs);

private:
    std::optional<qint64> m_poorSince;
    bool m_told = false;
};
