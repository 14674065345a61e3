#include <gtest/gtest.h>

#include <vector>

#include "iaxc.h"
#include "quality_estimate.h"

using iax::media::estimateMos;
using iax::media::QualityInputs;
using iax::media::transmissionRating;

// Scores worked by hand from G.107's formulas (simplified delay impairment,
// random loss) and G.113's codec figures.
TEST(QualityEstimate, KnownCallsScoreAsTheEModelSays)
{
    struct Case {
        const char *what;
        QualityInputs in;
        double rating, mos;
    };
    const std::vector<Case> cases = {
        // G.107's default connection rates 93.2; our 20 ms frame costs 0.48 of it.
        {"clean G.711", {IAXC_FORMAT_ULAW, 0, 0, 0}, 92.72, 4.40},
        {"G.711, 5 % loss, 40 ms round trip and buffer", {IAXC_FORMAT_ALAW, 40, 40, 5}, 75.50, 3.84},
        // Past 177.3 ms one way the delay impairment climbs steeply.
        {"G.711 with 320 ms one way", {IAXC_FORMAT_ULAW, 400, 100, 0}, 69.82, 3.59},
        {"clean GSM", {IAXC_FORMAT_GSM, 0, 0, 0}, 72.72, 3.72},
        {"GSM, 2 % loss", {IAXC_FORMAT_GSM, 100, 60, 2}, 57.58, 2.97},
        // Wideband on G.107.1's scale, divided by 1.29.
        {"clean G.722", {IAXC_FORMAT_G722, 0, 0, 0}, 89.44, 4.33},
        {"G.722, 5 % loss", {IAXC_FORMAT_G722, 40, 40, 5}, 70.71, 3.63},
        {"Opus keeps more under the same loss", {IAXC_FORMAT_OPUS, 40, 40, 5}, 76.49, 3.88},
        {"everything lost", {IAXC_FORMAT_ULAW, 0, 0, 100}, 16.78, 1.16},
        {"two seconds of delay", {IAXC_FORMAT_ULAW, 2000, 0, 0}, 0, 1},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(transmissionRating(c.in), c.rating, 0.01) << c.what;
        EXPECT_NEAR(estimateMos(c.in), c.mos, 0.01) << c.what;
    }
}

TEST(QualityEstimate, FallsWithEachImpairment)
{
    const QualityInputs clean{IAXC_FORMAT_ULAW, 20, 20, 0};
    const double best = estimateMos(clean);
    for (const QualityInputs worse : {QualityInputs{IAXC_FORMAT_ULAW, 300, 20, 0},
                                      QualityInputs{IAXC_FORMAT_ULAW, 20, 200, 0},
                                      QualityInputs{IAXC_FORMAT_ULAW, 20, 20, 1}})
        EXPECT_LT(estimateMos(worse), best);
    // Nonsense figures from the network are held to the scale.
    EXPECT_EQ(estimateMos({IAXC_FORMAT_ULAW, -50, -50, -3}), estimateMos({IAXC_FORMAT_ULAW, 0, 0, 0}));
    EXPECT_EQ(estimateMos({IAXC_FORMAT_ULAW, 0, 0, 500}), estimateMos({IAXC_FORMAT_ULAW, 0, 0, 100}));
}
