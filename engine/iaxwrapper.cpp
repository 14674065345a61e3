#include "iaxwrapper.h"

#include "callernames.h"
#include "callrecordfactory.h"
#include "prefs.h"
#include "common/codec_table.h"

#include <QCoreApplication>
#include <vector>
#include <QTimer>

std::atomic<IaxWrapper *> iaxWrapperInstance{nullptr};

namespace {
constexpr int initialAllowedFormats = IAXC_FORMAT_GSM | IAXC_FORMAT_ULAW | IAXC_FORMAT_ALAW
                                      | IAXC_FORMAT_SPEEX | IAXC_FORMAT_ILBC;
}

IaxWrapper::IaxWrapper(QObject *parent, const char *name)
    : QObject(parent),
      m_ringTimer(std::make_unique<QTimer>()),
      m_callDurationTimer(std::make_unique<QTimer>()),
      m_callWaitingTimer(std::make_unique<QTimer>())
{
    setObjectName(QString::fromLatin1(name));
    iaxWrapperInstance = this;
    m_prefs = new Prefs(this);
    m_prefs->loadAll();
    m_directoryNames = new DirectoryCallerNames(this);
    connect(m_directoryNames, &DirectoryCallerNames::named, this, &IaxWrapper::takeDirectoryName);
    connect(m_ringTimer.get(), &QTimer::timeout, this, &IaxWrapper::ring);
    connect(m_callDurationTimer.get(), &QTimer::timeout, this, &IaxWrapper::callDuration);
    connect(m_callWaitingTimer.get(), &QTimer::timeout, this, &IaxWrapper::playCallWaitingTone);
}

IaxWrapper::~IaxWrapper()
{
    shutdown_iax_client();
    IaxWrapper *self = this;
    iaxWrapperInstance.compare_exchange_strong(self, nullptr);
}

bool IaxWrapper::init_iax_client()
{
    // The desktop's mixer shows the phone under its own name and icon, tied
    // to its desktop file.
    iaxc_set_audio_application("VeskPhone", "com.vesk_software.VeskPhone", "veskphone",
                               m_prefs->ringRole().toLatin1().constData());
    if (iaxc_initialize(AUDIO_INTERNAL, m_prefs->maxCalls()) == -1) {
        emit fatalError(tr("cannot initialize iaxclient!\n"));
        return false;
    }
    iaxc_set_formats(IAXC_FORMAT_GSM, initialAllowedFormats);
    iaxc_set_netstat_interval(QualityIntervalSeconds);
    // The stored devices are kept by name: their positions in today's list
    // are what calls are configured with. The library's first listing is
    // the one it made starting up, so this costs no scan.
    m_prefs->refreshAudioDevices();
    return true;
}

void IaxWrapper::start_iax_client()
{
    iaxc_set_event_callback(iax_event_callback);
    if (iaxc_start_processing_thread() == -1) {
        emit fatalError(tr("cannot start processing thread!\n"));
        return;
    }
    m_processing = true;
}

void IaxWrapper::stop_iax_client()
{
    iaxc_dump_all_calls();
    iaxc_millisleep(1000);
    iaxc_stop_processing_thread();
    m_processing = false;
    recordCallsCutByTheStop();
}

// At quit the event loop has already ended, so the ends of the calls just
// dropped would never be delivered: they are taken now, and a call the
// library did not report ended in time is recorded as ended here.
void IaxWrapper::recordCallsCutByTheStop()
{
    QCoreApplication::sendPostedEvents(this, QEvent::User);
    const QList<int> callNumbers = m_calls.keys();
    for (int callNo : callNumbers) {
        if (m_calls.contains(callNo) && m_calls[callNo].live())
            enterCallInactive(callNo);
    }
}

void IaxWrapper::shutdown_iax_client()
{
    iaxc_shutdown();
}

void IaxWrapper::configureCall(int accountNumber)
{
    const Account *account = m_prefs->account(accountNumber);
    if (!account)
        return;
    iaxc_set_callerid(account->callerId().toLatin1().constData(),
                      account->callerIdNumber().toLatin1().constData());
    std::vector<iaxc_format> formats;
    for (const QString &codec : account->codecs())
        formats.push_back(codecFormat(codec));
    iaxc_set_format_preference(formats.data(), int(formats.size()));
    iaxc_set_encryption(encryptionMode(account->encryption()));
    iaxc_set_filters(m_prefs->filters());
    iaxc_set_silence_threshold(float(m_prefs->silenceThreshold()));
    iaxc_audio_devices_set(m_prefs->inputDevice(), m_prefs->outputDevice(), m_prefs->ringDevice());
    iaxc_set_audio_output(0);
}

int IaxWrapper::encryptionMode(const QString &encryption)
{
    if (encryption == QLatin1String("off"))
        return IAXC_ENCRYPTION_OFF;
    if (encryption == QLatin1String("required"))
        return IAXC_ENCRYPTION_REQUIRED;
    return IAXC_ENCRYPTION_OFFERED;
}

iaxc_format IaxWrapper::codecFormat(const QString &codec)
{
    const iax::CodecInfo *info = iax::codecNamed(codec.toStdString());
    return info ? info->format : IAXC_FORMAT_ULAW;
}

QString IaxWrapper::codecName(iaxc_format format)
{
    const iax::CodecInfo *info = iax::codecInfo(format);
    return info ? QString::fromLatin1(info->name.data(), qsizetype(info->name.size())) : QString();
}

bool IaxWrapper::isWideband(const QString &codec)
{
    const iax::CodecInfo *info = iax::codecNamed(codec.toStdString());
    return info && info->wideband();
}

void IaxWrapper::nameFromDirectory(int callNo)
{
    const CallRecord &record = m_calls[callNo];
    if (record.callerIdName().isEmpty() || record.callerIdName() == record.callerIdNumber())
        m_directoryNames->lookUp(callNo, record.callerIdNumber(), m_prefs->directory());
}

// The answer may come after the call ended, or once its number went to another call.
void IaxWrapper::takeDirectoryName(int callNo, const QString &number, const QString &name)
{
    if (!m_calls.contains(callNo) || m_calls[callNo].callerIdNumber() != number)
        return;
    m_calls[callNo].setCallerIdName(name);
    emit signalCallerNamed(callNo);
}

// The phone book names the party before the network does, so the display,
// the notification and the call register all show the name the user gave.
CallRecord IaxWrapper::createCallRecord(const QString &accountId, const QString &callerIdName,
                                        const QString &callerIdNumber, bool outgoing) const
{
    const QString known = m_prefs ? m_prefs->nameMatchingNumber(callerIdNumber) : QString();
    return ::createCallRecord(accountId, known.isEmpty() ? callerIdName : known, callerIdNumber, outgoing);
}
