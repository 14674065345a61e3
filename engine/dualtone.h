#pragma once

#include <span>

// Writes the sum of two sine tones at 8000 samples per second into the first
// `toneSamples` samples (at most all of them); the rest stay as they are.
// Each tone has 0.4 of full scale and is cut to an integer before the two are
// added, so a sample never exceeds 26212 in magnitude.
void writeDualTone(std::span<short> samples, int lowHz, int highHz, int toneSamples);
