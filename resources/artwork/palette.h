/*
 * Holds opaque RGB constants for the painters; being inline, each is a single object however many
 * files include the header. The Top and Bottom pairs for body, display and keys are the two ends
 * of vertical gradients, so change them together.
 */
#pragma once

#include <QColor>

// The handset's colours, shared by every picture so the pieces match.
namespace artwork::colours {

inline const QColor bodyTop{246, 247, 249};
inline const QColor bodyBottom{214, 218, 224};
inline const QColor rim{58, 63, 71};
inline const QColor lcdTop{214, 226, 208};
inline const QColor lcdBottom{190, 207, 184};
inline const QColor lcdEdge{110, 124, 104};
inline const QColor keyTop{72, 80, 93};
inline const QColor keyBottom{44, 50, 60};
inline const QColor keyDigit{255, 255, 255};
inline const QColor keyLetters{176, 188, 204};
inline const QColor glyph{40, 45, 52};
inline const QColor green{46, 160, 67};
inline const QColor greenDark{28, 112, 44};
inline const QColor red{204, 44, 44};
inline const QColor redDark{140, 20, 20};
inline const QColor amber{227, 177, 0};
inline const QColor brand{153, 0, 0};

}  // namespace artwork::colours
