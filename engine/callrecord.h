#pragma once

#include <QMap>
#include <QString>

// The number of the provider's credit enquiry: the credit button dials it, and
// the call register never keeps calls to it.
inline const QString creditNumber = QStringLiteral("9252");

// One call: an entry of the engine's call table while it lasts and an entry of
// the call register, under "/callregister/calls/<id>/", once it has ended.
class CallRecord
{
public:
    // The id is the creation second followed by the process-wide record
    // counter, zero-padded to a fixed width so that, compared as text, ids
    // sort in creation order even within one second.
    CallRecord();

    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString callerIdName() const { return m_callerIdName; }
    void setCallerIdName(const QString &name) { m_callerIdName = name; }
    QString callerIdNumber() const { return m_callerIdNumber; }
    void setCallerIdNumber(const QString &number) { m_callerIdNumber = number; }
    QString callStartTime() const { return m_callStartTime; }
    void setCallStartTime(const QString &time) { m_callStartTime = time; }
    QString callEndTime() const { return m_callEndTime; }
    void setCallEndTime(const QString &time) { m_callEndTime = time; }
    QString accountId() const { return m_accountId; }
    void setAccountId(const QString &accountId) { m_accountId = accountId; }
    bool answered() const { return m_answered; }
    void setAnswered(bool answered) { m_answered = answered; }
    bool outgoing() const { return m_outgoing; }
    void setOutgoing(bool outgoing) { m_outgoing = outgoing; }
    bool incoming() const { return m_incoming; }
    void setIncoming(bool incoming) { m_incoming = incoming; }
    bool active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool encrypted() const { return m_encrypted; }
    void setEncrypted(bool encrypted) { m_encrypted = encrypted; }
    // The codec the call ran with ("opus", "ulaw", ...); empty before one was agreed.
    QString codec() const { return m_codec; }
    void setCodec(const QString &codec) { m_codec = codec; }
    // The call's network quality: the average of its estimated mean opinion
    // scores (1..4.5) and the share of the other side's frames lost, in
    // percent; negative while the call had none.
    double averageEstimate() const { return m_averageEstimate; }
    void setAverageEstimate(double estimate) { m_averageEstimate = estimate; }
    int lossPercent() const { return m_lossPercent; }
    void setLossPercent(int percent) { m_lossPercent = percent; }
    // Why the phone ended the call itself ("going to sleep"), shown with
    // "Dropped"; empty when the other side or the user ended it.
    QString endReason() const { return m_endReason; }
    void setEndReason(const QString &reason) { m_endReason = reason; }
    // The file the call was recorded to; empty when it was not.
    QString recording() const { return m_recording; }
    void setRecording(const QString &path) { m_recording = path; }
    // A call that was set up (dialled or rung here) and whose end has not yet
    // been written to the call register. Blank records that a look-up adds
    // for an unknown call number are never live; nothing stores them.
    bool live() const { return m_live; }
    void setLive(bool live) { m_live = live; }
    // Set up, answered and not yet ended: the call whose time runs.
    bool connected() const { return m_live && m_answered && m_active; }

    // "false" for an empty value; reading an absent name adds it, empty.
    QString property(const QString &name);
    void setProperty(const QString &name, const QString &value);

    // False, and nothing written, when the store is read-only.
    bool save() const;
    void load(const QString &id);
    void remove() const;

private:
    QString m_id;
    QString m_callerIdName;
    QString m_callerIdNumber;
    QString m_callStartTime;
    QString m_callEndTime;
    QString m_accountId;
    bool m_answered = false;
    bool m_outgoing = true;
    bool m_incoming = false;
    bool m_active = false;
    bool m_encrypted = false;
    QString m_codec;
    QString m_recording;
    QString m_endReason;
    double m_averageEstimate = -1;
    int m_lossPercent = -1;
    bool m_live = false;
    QMap<QString, QString> m_properties;
};
