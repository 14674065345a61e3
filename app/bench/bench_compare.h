// bench_phone's default run: the sound-server driver and the PortAudio one
// side by side, each round one child run per driver in alternating order,
// medians over the rounds.
#pragma once

int compareDrivers(int rounds);
