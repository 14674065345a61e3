#pragma once

#include <QChar>
#include <QString>

class QPainter;

// The painters behind the catalogue, grouped by the part of the handset.
namespace artwork::pictures {

// face.cpp
void handsetFace(QPainter &p);
void logo(QPainter &p);

// keys.cpp
void numberKey(QPainter &p, const QString &symbol, const QString &letters);

// controls.cpp
enum class CallAction { Dial, Drop };
void callButton(QPainter &p, CallAction action);
void wideCallButton(QPainter &p, CallAction action, const QString &label);
enum class SmallAction { Hold, Resume, Credit, Mute, Unmute, Transfer };
// 60 x 16; the keys beside the credit key are 56 wide.
void smallButton(QPainter &p, SmallAction action, qreal width = 60);
// 36 x 16 keys with a word only, beside the phone book and settings keys;
// a key that is on shows a lit lamp.
enum class TinyAction { Swap, Join, DoNotDisturb, DoNotDisturbOn, Record, Recording };
void tinyButton(QPainter &p, TinyAction action);
enum class Tool { Phonebook, Settings };
void toolButton(QPainter &p, Tool tool);

// display.cpp
void windowMinimize(QPainter &p);
void windowClose(QPainter &p);
void callRecordArrow(QPainter &p, bool forward);
void clear(QPainter &p);
void microphone(QPainter &p);
void loudspeaker(QPainter &p);
void padlock(QPainter &p);
void hdMark(QPainter &p);
void qualityBars(QPainter &p, int bars);
void dropDown(QPainter &p);
void recentNumbers(QPainter &p);
void envelope(QPainter &p);
void recordingDot(QPainter &p);

}  // namespace artwork::pictures
